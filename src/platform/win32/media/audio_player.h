// Sound for the Windows backend: a DirectShow graph per file (MIDI, WAV, MP3).
#pragma once

#include <memory>

#include "platform/audio_player.h"

namespace orvak::win32 {

// A player for one form, with a worker thread of its own that builds and plays its graphs (COM
// is its own affair there): Open returns at once, true for a file that exists, and the state
// reads play_state::kWaiting until the file plays, then kPlaying; a file that cannot be played
// (no sound device, not a sound) turns kStopped. Open refuses a missing file or a folder at
// once (false, kStopped). Destroyed, it stops the music as soon as its worker is free, without
// waiting for it.
std::unique_ptr<AudioPlayer> CreateDirectShowPlayer();

}  // namespace orvak::win32
