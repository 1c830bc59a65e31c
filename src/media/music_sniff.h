// Whether a file can be music that the player plays, from its first bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvak::media {

// How many of a file's first bytes LooksPlayable looks at.
inline constexpr std::size_t kMusicHeadBytes = 4096;

// A WAV (RIFF WAVE whose format chunk is whole), a standard MIDI file (also inside RIFF RMID) or
// an MP3 (an ID3 tag, or an MPEG audio frame header within the first bytes). `head` is the
// file's first kMusicHeadBytes bytes, or the whole file when it is shorter.
bool LooksPlayable(std::span<const std::uint8_t> head);

}  // namespace orvak::media
