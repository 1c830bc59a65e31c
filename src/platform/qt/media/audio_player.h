// Sound for the Qt backend: SDL2_mixer plays MIDI (through a General MIDI soundfont), WAV, MP3.
#pragma once

#include <memory>

#include "platform/audio_player.h"

namespace orvak::qt {

// The audio device, opened once per process by the platform object that owns it. Without a
// sound device it stays closed and every player it makes plays nothing (Open gives false).
//
// SDL_mixer has a single music stream per process: the player that opened a file last holds
// it, and another player's Stop or destruction leaves it playing. Players' states (play_state):
//   kStopped  nothing opened yet, the file has ended, Stop, a failed Open, no sound device;
//   kPlaying;
//   kClosed   another player of the same SdlAudio has since opened a file in its place.
// (kWaiting is never given: a stream starts at once.) The stream is shared by every SdlAudio of
// a process, so a process should have only one.
class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const;
    // A player for one form; it stops what it plays when destroyed. Must not outlive this.
    std::unique_ptr<AudioPlayer> CreatePlayer();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvak::qt
