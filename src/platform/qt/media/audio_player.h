// Sound for the Qt backend: SDL2_mixer plays MIDI (through a General MIDI soundfont), WAV, MP3.
#pragma once

#include <memory>

#include "platform/audio_player.h"

namespace orvak::qt {

// The audio device of the platform object that owns it. It is tried once when made, to learn
// whether there is one; after that SDL's audio is up, with its threads, only while a file is on
// its way or sounding: opened for the first file, closed as soon as nothing plays. Without a
// sound device every player it makes plays nothing (Open gives false).
//
// SDL_mixer has a single music stream per process: the player that opened a file last holds
// it, and another player's Stop or destruction leaves it playing. No call of a player waits for
// SDL (whose audio lock the synthesizer holds while it renders): the file is loaded, started,
// halted and freed on the audio's own thread (loading a MIDI file reloads the soundfont, tens of
// milliseconds), and the state is what that thread and the player's own calls last published.
// Open gives false at once for a file that cannot be opened, whose first bytes are not those of
// a WAV, MIDI or MP3 file, or whose playing would cost more than music may
// (media::JudgeMusicCost). Players' states (play_state):
//   kStopped  nothing opened yet, the file has ended, Stop, a failed Open, a file that could not
//             be played after all, no sound device;
//   kWaiting  the file is on its way: loading, or waiting for an earlier load of the thread;
//   kPlaying;
//   kClosed   another player of the same SdlAudio has since opened a file in its place.
// Stop and a new Open drop an open on its way; after Stop the state reads stopped at once and
// the stream stops as soon as SDL lets the thread halt it. The stream is shared by every SdlAudio
// of a process, so a process should have only one.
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
