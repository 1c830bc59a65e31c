// Sound for the Windows backend: a DirectShow graph per file (MIDI, WAV, MP3).
#pragma once

#include <memory>

#include "platform/audio_player.h"

namespace orvak::win32 {

// A player for one form; it stops and releases its graph when destroyed. COM must be
// initialised (apartment-threaded) on the thread for its whole life. Without a sound device,
// or for a file it cannot play, Open gives false and the state reads play_state::kStopped.
std::unique_ptr<AudioPlayer> CreateDirectShowPlayer();

}  // namespace orvak::win32
