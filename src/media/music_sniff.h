// Whether a file can be music that the player plays, from its first bytes alone; and whether
// playing it keeps within what music may cost, from a bounded walk through its parts.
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

// The most memory that playing one music file may hold beyond the player's own buffers (and,
// for MIDI, beyond the soundfont, which every MIDI file loads alike), which stream the sound:
// the players read some files, and some parts of files, whole.
inline constexpr std::uint64_t kMusicBudget = std::uint64_t{64} << 20;

// MIDI. The synthesizer is handed the whole file, which it copies (two copies while it loads),
// and parses every track into a list of events of 48 bytes each (measured: 49 a note in a file
// of a million of them), with a copy of each SysEx, text and lyric: the file's bytes twice, and
// kMidiEventBytes for every event the walk meets (a little more than measured, for other
// allocators), must stay within kMusicBudget. A file of ordinary notes, three bytes each, of
// 3 MiB comes to 59 MiB.
inline constexpr std::uint64_t kMidiCopies = 2;
inline constexpr std::uint64_t kMidiEventBytes = 56;
// The most tracks the synthesizer plays (it refuses a file of more).
inline constexpr int kMaxMidiTracks = 128;
// What a MIDI file costs as it plays is its density: the synthesizer renders about 93 ms of
// sound at a time, and every note that starts in them costs it some 4 microseconds (a voice to
// find, often one to take from another note), every other event well under one. Within any
// kMidiWindowMicros of the tune (by its tempo, from every track at once) at most
// kMaxMidiNoteOnsPerWindow notes may start and kMaxMidiEventsPerWindow events happen: under
// 10 ms of work in 100 ms. Real music comes to a few hundred at its densest (a chord of every
// channel with their controllers); how many notes sound at once needs no bound of its own, as
// the synthesizer sounds at most 256 voices and takes them from older notes beyond that.
inline constexpr std::uint64_t kMidiWindowMicros = 100'000;
inline constexpr int kMaxMidiNoteOnsPerWindow = 2048;
inline constexpr int kMaxMidiEventsPerWindow = 8192;
// The most chunks walked in a MIDI or RMID file (its tracks and any others between them).
inline constexpr int kMaxMidiChunks = 1000;

// WAV. The players seek past a WAV's sound data and stream it, but read its other chunks
// (metadata: LIST, bext, smpl, cue, id3..., and the format chunk) whole, at every play: together
// at most kMaxWaveMetadataBytes, in at most kMaxWaveChunks chunks.
inline constexpr std::uint64_t kMaxWaveMetadataBytes = std::uint64_t{16} << 20;
inline constexpr int kMaxWaveChunks = 1000;
// The fewest samples a second of a WAV that is played. The Linux player converts a WAV to the
// device's rate a buffer at a time, and a buffer of one sample a second becomes gigabytes; real
// sound is recorded at 8,000 a second and more (a few odd tones at 2,000 or 4,000).
inline constexpr std::uint32_t kMinWaveRate = 1000;

// MP3. The players stream an MP3's sound but read the ID3v2 tags at its start whole, a cover
// picture among them: together at most kMaxMp3TagBytes, in at most kMaxMp3Tags tags. An album's
// cover picture is a few hundred kilobytes to a few megabytes.
inline constexpr std::uint64_t kMaxMp3TagBytes = std::uint64_t{16} << 20;
inline constexpr int kMaxMp3Tags = 1000;

// What playing a file would cost, as the walk judged it.
enum class MusicCost {
    kWithin,        // within the budget
    kTooLarge,      // more memory than kMusicBudget
    kTooDense,      // more MIDI notes or events in one window than the synthesizer keeps up with
    kTooManyParts,  // more chunks or tracks than a file is walked through
    kDamaged,       // a MIDI file the synthesizer cannot read through (it would not play)
};

// Walks the file by its lengths, seeking past what it need not read: a MIDI file's (also inside
// RIFF RMID) header and tracks, every track's events in the order they sound, taking its tempo
// changes as they come, until the file's end or the first bound it breaks; a WAV's chunks; an
// MP3's ID3v2 tags at its start. The work is bounded with the budget: a MIDI walk stops at the
// event that would take it over kMusicBudget, a WAV walk at its kMaxWaveChunks-th chunk, an MP3's
// at its kMaxMp3Tags-th tag. An MP3's frames, which are streamed, and any other file are within:
// LooksPlayable judges them. A WAV that ends inside a chunk header is left for
// the player to find out; a MIDI file that the synthesizer would refuse to load (cut short, a
// track that cannot be parsed, SMPTE time, no tracks) is kDamaged.
MusicCost JudgeMusicCost(ByteSource& file);

inline bool WithinMusicBudget(ByteSource& file) {
    return JudgeMusicCost(file) == MusicCost::kWithin;
}

}  // namespace orvak::media
