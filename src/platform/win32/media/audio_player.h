// Sound for the Windows backend: a DirectShow graph per file (MIDI, WAV, MP3).
#pragma once

#include <memory>

#include "platform/audio_player.h"

namespace orvak::win32 {

// A player for one form, with a worker thread of its own that builds and plays its graphs (COM
// is its own affair there): Open returns at once, true for a file that exists, and the state
// reads play_state::kWaiting until the file plays, then kPlaying; a file that cannot be played
// (no sound device, not a sound) turns kStopped. Open refuses a missing file, a folder or music
// whose playing would cost more than music may (media::JudgeMusicCost) at once (false,
// kStopped). Open, Stop and the state never wait for the worker. Destroyed, it stops the music
// and waits for the worker to let go of its graph (a process that ends while a graph's threads
// work may crash), not for a graph's cue.
std::unique_ptr<AudioPlayer> CreateDirectShowPlayer();

}  // namespace orvak::win32
