// Sound for the Qt backend: SDL2_mixer plays MIDI (through a General MIDI soundfont), WAV, MP3.
#pragma once

#include <memory>

#include "platform/form.h"

namespace orvak::qt {

// The audio device, opened once per process by the platform object that owns it. Without a
// sound device it stays closed and every player it makes plays nothing (Open gives false).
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
