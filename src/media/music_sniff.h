// Whether a file can be music that the player plays, from its first bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "media/byte_source.h"

namespace orvak::media {

// How many of a file's first bytes LooksPlayable looks at.
inline constexpr std::size_t kMusicHeadBytes = 4096;

// A WAV (RIFF WAVE whose format chunk is whole), a standard MIDI file (also inside RIFF RMID) or
// an MP3 (an ID3 tag, or an MPEG audio frame header within the first bytes). `head` is the
// file's first kMusicHeadBytes bytes, or the whole file when it is shorter.
bool LooksPlayable(std::span<const std::uint8_t> head);

// The most memory that playing one music file may hold beyond the player's own buffers, which
// stream the sound: the players read some files, and some parts of files, whole.
inline constexpr std::uint64_t kMusicBudget = std::uint64_t{64} << 20;
// A MIDI file is read whole, copied, and parsed into events of about 20 bytes each (two or three
// bytes in the file): up to some 20 times its size in all (a file of 3 MiB of notes held 62 MiB
// as it played). The largest MIDI file played (real songs are a few kilobytes to a megabyte).
inline constexpr std::uint64_t kMaxMidiBytes = std::uint64_t{2} << 20;
// The chunks of a WAV other than its sound data (its metadata: LIST, bext, smpl, cue, id3...)
// are read whole; the largest such chunk played, and the most chunks a WAV may have.
inline constexpr std::uint64_t kMaxWaveChunkBytes = std::uint64_t{16} << 20;
inline constexpr int kMaxWaveChunks = 1000;

// Whether playing the file keeps within kMusicBudget: a MIDI file (also inside RIFF RMID) no
// larger than kMaxMidiBytes; a WAV whose chunks, walked by their lengths through the whole file,
// are at most kMaxWaveChunks and each at most kMaxWaveChunkBytes but for the sound data. Any
// other file (MP3, which is streamed) passes: LooksPlayable judges it.
bool WithinMusicBudget(ByteSource& file);

}  // namespace orvak::media
