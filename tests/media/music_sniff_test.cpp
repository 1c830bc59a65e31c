// What the player takes for music from a file's first bytes, before anything is loaded.
#include "media/music_sniff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "made_music.h"

namespace orvak::media {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

TEST(MusicSniff, KnowsWavMidiAndMp3ByTheirFirstBytes) {
    const std::string fmt = "fmt " + Le32(16) + std::string(16, '\x01');
    const std::string wav = "RIFF" + Le32(100) + "WAVE" + fmt + "data" + Le32(4) + "abcd";
    const std::string list_first =
        "RIFF" + Le32(100) + "WAVE" + "LIST" + Le32(3) + "abc" + std::string(1, '\0') + fmt;
    const std::string mp3_frame = std::string(20, '\0') + "\xFF\xFB\x90\x64" + std::string(50, 'a');
    // clang-format off
    const struct { const char* name; std::string head; bool playable; } cases[] = {
        {"wav", wav, true},
        {"wav with a chunk before its format", list_first, true},
        {"wav cut in its format chunk", wav.substr(0, 30), false},
        {"wav without a format chunk", "RIFF" + Le32(100) + "WAVE" + "data" + Le32(4), false},
        {"midi", "MThd" + std::string("\0\0\0\x06\0\x01\0\x01\x01\xE0", 10), true},
        {"midi header cut", "MThd\0\0", false},
        {"rmid", "RIFF" + Le32(100) + "RMID" + "data", true},
        {"mp3 with a tag", "ID3\x03" + std::string(20, '\0'), true},
        {"mp3 frame after padding", mp3_frame, true},
        {"mp3 sync with a forbidden bit rate", "\xFF\xFB\xF0\x64" + std::string(10, 'a'), false},
        {"text", std::string(4000, 'x'), false},
        {"empty", "", false},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(LooksPlayable(Bytes(c.head)), c.playable) << c.name;
}

// A file of `head` followed by zeros up to `size` bytes in all, read as a sparse file is: the
// zeros are never held. It counts the bytes it hands out.
class ZeroTail final : public ByteSource {
public:
    ZeroTail(const std::string& head, std::uint64_t size) : head_(head), size_(size) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        if (offset >= size_) return 0;
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size_ - offset));
        for (std::size_t i = 0; i < n; ++i)
            into[i] = offset + i < head_.size() ? static_cast<std::uint8_t>(head_[offset + i]) : 0;
        read_ += n;
        return n;
    }
    std::uint64_t Size() override { return size_; }
    std::uint64_t read() const { return read_; }

private:
    std::string head_;
    std::uint64_t size_;
    std::uint64_t read_ = 0;
};

MusicCost Judge(const std::string& file) {
    ZeroTail source(file, file.size());
    return JudgeMusicCost(source);
}

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(MusicBudget, RefusesAWavWhoseMetadataTheyReadWholeComesToMoreThanTheBound) {
    const std::string fmt = "fmt " + Le32(16) + std::string(16, '\x01');
    const std::string wave = "RIFF" + Le32(0xFFFFFFF0) + "WAVE" + fmt;
    std::string many_chunks = wave;
    for (int i = 0; i < kMaxWaveChunks + 1; ++i) many_chunks += "JUNK" + Le32(0);
    // What is left of the bound beside the format chunk's 16 bytes.
    const auto rest = static_cast<std::uint32_t>(kMaxWaveMetadataBytes - 16);
    // clang-format off
    const struct { const char* name; std::string file; MusicCost cost; } cases[] = {
        {"wav whose sound data claims 4 GB (it is streamed)",
         wave + "data" + Le32(0xFFFFFFF0) + "abcd", MusicCost::kWithin},
        {"wav with a LIST chunk claiming 4 GB", wave + "LIST" + Le32(0xFFFFFFF0), MusicCost::kTooLarge},
        {"wav whose metadata comes to the bound", wave + "LIST" + Le32(rest) + "INFO", MusicCost::kWithin},
        {"wav whose metadata comes to one byte more", wave + "LIST" + Le32(rest + 1) + "INFO",
         MusicCost::kTooLarge},
        {"wav of two chunks within the bound each, over it together",
         wave + "LIST" + Le32(rest / 2 + 2) + std::string(rest / 2 + 2, '\0') + "bext" +
             Le32(rest / 2 + 2), MusicCost::kTooLarge},
        {"wav with a huge chunk after its sound data",
         wave + "data" + Le32(4) + "abcd" + "smpl" + Le32(0x7FFFFFFF), MusicCost::kTooLarge},
        {"wav whose format chunk claims 1 GB", "RIFF" + Le32(100) + "WAVE" + "fmt " + Le32(1u << 30),
         MusicCost::kTooLarge},
        {"wav of more chunks than a file has", many_chunks, MusicCost::kTooManyParts},
        {"wav cut inside a chunk header", wave + "LI", MusicCost::kWithin},
        {"wav of 8,000 samples a second", "RIFF" + Le32(100) + "WAVE" + "fmt " + Le32(16) +
             std::string("\x01\0\x01\0", 4) + Le32(8000) + std::string(8, '\x01'), MusicCost::kWithin},
        {"wav of the fewest samples a second", "RIFF" + Le32(100) + "WAVE" + "fmt " + Le32(16) +
             std::string("\x01\0\x01\0", 4) + Le32(kMinWaveRate) + std::string(8, '\x01'),
         MusicCost::kWithin},
        {"wav of one sample a second", "RIFF" + Le32(100) + "WAVE" + "fmt " + Le32(16) +
             std::string("\x01\0\x01\0", 4) + Le32(1) + std::string(8, '\x01'), MusicCost::kTooLarge},
        {"wav of no samples a second, its format after a chunk",
         "RIFF" + Le32(100) + "WAVE" + "LIST" + Le32(4) + "INFO" + "fmt " + Le32(16) +
             std::string("\x01\0\x01\0", 4) + Le32(0) + std::string(8, '\x01'), MusicCost::kTooLarge},
        {"mp3 (it is streamed)", "ID3\x03" + std::string(100, '\0'), MusicCost::kWithin},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(Judge(c.file), c.cost) << c.name;
}

// A WAV of 997 metadata chunks of `chunk` bytes each, after its format chunk, as a sparse file:
// the chunk headers where they lie, zeros between them.
class ManyChunks final : public ByteSource {
public:
    explicit ManyChunks(std::uint32_t chunk)
        : head_("RIFF" + Le32(0xFFFFFFF0) + "WAVE" + "fmt " + Le32(16) + std::string(16, '\x01')),
          header_("LIST" + Le32(chunk)),
          chunk_(chunk) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t n = 0;
        for (; n < into.size() && offset + n < Size(); ++n) {
            const std::uint64_t at = offset + n;
            const std::uint64_t in_chunk = (at - head_.size()) % (chunk_ + 8);
            into[n] = static_cast<std::uint8_t>(at < head_.size() ? head_[at]
                                                : in_chunk < 8    ? header_[in_chunk]
                                                                  : '\0');
        }
        read_ += n;
        return n;
    }
    std::uint64_t Size() override { return head_.size() + 997 * (chunk_ + 8); }
    std::uint64_t read() const { return read_; }

private:
    std::string head_, header_;
    std::uint64_t chunk_;
    std::uint64_t read_ = 0;
};

// The walk reads the chunk headers alone, passing over each chunk by its length: a WAV of 997
// chunks of 16 MiB (16 GB) is refused from its first, one of 997 chunks of 1 MiB from its
// seventeenth; one of 997 chunks of 16 KiB is walked through from header to header.
TEST(MusicBudget, WalksAWavByItsChunkHeadersAlone) {
    // clang-format off
    const struct { std::uint32_t chunk; MusicCost cost; std::uint64_t headers; } cases[] = {
        {16u << 20, MusicCost::kTooLarge, 2},
        {1u << 20, MusicCost::kTooLarge, 17},
        {16u << 10, MusicCost::kWithin, 998},
    };
    // clang-format on
    for (const auto& c : cases) {
        ManyChunks file(c.chunk);
        EXPECT_EQ(JudgeMusicCost(file), c.cost) << c.chunk;
        // The chunk headers, and the first bytes of the format up to its rate.
        EXPECT_EQ(file.read(), 12 + 8 * c.headers + 8) << c.chunk;
    }
}

// An ID3v2 tag's header: its version, its flags and the size of what follows, seven bits a byte.
std::string Id3Header(std::uint64_t size, char version = 3, char flags = 0) {
    return std::string("ID3") + version + '\0' + flags + static_cast<char>((size >> 21) & 0x7F) +
           static_cast<char>((size >> 14) & 0x7F) + static_cast<char>((size >> 7) & 0x7F) +
           static_cast<char>(size & 0x7F);
}

// Bytes at their offsets, zeros between them (never held), as a sparse file is read.
class Pieces final : public ByteSource {
public:
    void Put(std::uint64_t at, const std::string& bytes) {
        pieces_.emplace_back(at, bytes);
        size_ = std::max(size_, at + bytes.size());
    }
    std::uint64_t Size() override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        if (offset >= size_) return 0;
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size_ - offset));
        std::fill_n(into.begin(), n, std::uint8_t{0});
        for (const auto& [at, bytes] : pieces_)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (at + i >= offset && at + i < offset + n)
                    into[at + i - offset] = static_cast<std::uint8_t>(bytes[i]);
        return n;
    }

private:
    std::vector<std::pair<std::uint64_t, std::string>> pieces_;
    std::uint64_t size_ = 0;
};

// The tags at an MP3's start are walked by their headers and counted together, a v2.4 footer
// with them; a frame after them, or a size that is no tag's, is the player's to read.
TEST(MusicBudget, RefusesAnMp3WhoseTagsAtItsStartComeToMoreThanTheBound) {
    const std::string frame = "\xFF\xFB\x90\x64" + std::string(400, '\x55');
    const std::uint64_t bound = kMaxMp3TagBytes;
    // clang-format off
    const struct {
        const char* name; std::vector<std::uint64_t> sizes; char version, flags; MusicCost cost;
    } cases[] = {
        {"a cover picture of 3 MiB", {3 * kMiB}, 3, 0, MusicCost::kWithin},
        {"a tag of the bound", {bound - 10}, 3, 0, MusicCost::kWithin},
        {"a tag a byte over", {bound - 9}, 3, 0, MusicCost::kTooLarge},
        {"two tags together over", {bound / 2, bound / 2}, 3, 0, MusicCost::kTooLarge},
        {"two small tags", {kMiB, 2 * kMiB}, 3, 0, MusicCost::kWithin},
        {"a v2.4 footer counted", {bound - 10}, 4, 0x10, MusicCost::kTooLarge},
        {"a v2.3 flag that is no footer", {bound - 10}, 3, 0x10, MusicCost::kWithin},
        {"frames alone", {}, 3, 0, MusicCost::kWithin},
    };
    // clang-format on
    for (const auto& c : cases) {
        Pieces file;
        std::uint64_t at = 0;
        for (const std::uint64_t size : c.sizes) {
            file.Put(at, Id3Header(size, c.version, c.flags));
            at += 10 + size + (c.version >= 4 && (c.flags & 0x10) ? 10 : 0);
        }
        file.Put(at, frame);
        EXPECT_EQ(JudgeMusicCost(file), c.cost) << c.name;
    }
    EXPECT_EQ(Judge("ID3\x03\0\0\x80\0\0\0" + frame), MusicCost::kWithin)
        << "a size that is no tag's";
}

// Only the tags' headers are read, however large the tags: one of 256 MiB (sparse) is refused
// from its ten bytes; empty tags one after another are walked to their bound.
TEST(MusicBudget, WalksAnMp3sTagsByTheirHeadersAlone) {
    ZeroTail large(Id3Header(256 * kMiB - 1), 256 * kMiB + 9);
    EXPECT_EQ(JudgeMusicCost(large), MusicCost::kTooLarge);
    EXPECT_EQ(large.read(), 12u + 10u) << "the head and the tag's header";

    std::string empty_tags;
    for (int i = 0; i <= kMaxMp3Tags; ++i) empty_tags += Id3Header(0);
    ZeroTail many(empty_tags, empty_tags.size() + 100);
    EXPECT_EQ(JudgeMusicCost(many), MusicCost::kTooManyParts);
}

using test::Ev;
using test::MidiFile;
using test::MidiTrack;
using test::NotePairs;
using test::NotesAtOnce;
using test::NotesAtOnceTracks;
using test::Tempo;

std::string Rmid(const std::string& midi) {
    return "RIFF" + Le32(static_cast<std::uint32_t>(midi.size() + 12)) + "RMID" + "data" +
           Le32(static_cast<std::uint32_t>(midi.size())) + midi;
}

// MIDI files by what the synthesizer does with them: the memory of their events and copies,
// the notes and events within any window of the tune, in every track at once and by the tempo.
TEST(MusicBudget, JudgesAMidiFileByItsEventsAndTheirDensityNotItsSize) {
    const std::string tune =
        MidiFile({MidiTrack(Ev(0, {0xC0, 0}) + Ev(0, {0x90, 60, 100}) + Ev(96, {0x80, 60, 64}))});
    // An event in the memory: the file's two copies and kMidiEventBytes for each.
    // Pairs of three-byte events, each held twice as bytes and once as an event.
    const std::uint64_t pairs_within = kMusicBudget / (2 * (2 * 3 + kMidiEventBytes)) - 100;
    const int at_once = kMaxMidiNoteOnsPerWindow;
    // A window's worth of notes at once, then as many (or one) a window (or a tick less) later:
    // 96 ticks at 480 a beat and 120 beats a minute are 100 ms.
    const auto two_times = [at_once](int second, std::uint32_t tick) {
        std::vector<std::string> tracks = NotesAtOnceTracks(at_once);
        tracks.push_back(NotesAtOnceTracks(second, 1, tick).front());
        return MidiFile(tracks);
    };
    std::string controllers;
    for (int i = 0; i <= kMaxMidiEventsPerWindow; ++i)
        controllers += Ev(0, {0xB0 | i % 16, 7, 100});
    // clang-format off
    const struct { const char* name; std::string file; MusicCost cost; } cases[] = {
        {"a short tune", tune, MusicCost::kWithin},
        {"the same inside RIFF RMID", Rmid(tune), MusicCost::kWithin},
        {"a long piece of ordinary density, 3 MiB", test::OrdinaryMidi(3 * kMiB), MusicCost::kWithin},
        {"notes a tick apart, as many as the memory holds", NotePairs(pairs_within, 1),
         MusicCost::kWithin},
        {"notes a tick apart, beyond what the memory holds", NotePairs(pairs_within + 200'000, 1),
         MusicCost::kTooLarge},
        {"a window's worth of notes at once", NotesAtOnce(at_once), MusicCost::kWithin},
        {"one more", NotesAtOnce(at_once + 1), MusicCost::kTooDense},
        {"as many again one window later", two_times(at_once, 96), MusicCost::kWithin},
        {"one more a tick earlier, within the window", two_times(1, 95), MusicCost::kTooDense},
        {"one more spread over 128 tracks", NotesAtOnce(at_once + 1, 128), MusicCost::kTooDense},
        {"more controllers at once than a window holds", MidiFile({MidiTrack(controllers)}),
         MusicCost::kTooDense},
        {"2 MiB of note pairs all at the same instant", NotePairs(2 * kMiB / 6, 0),
         MusicCost::kTooDense},
        {"the same inside RIFF RMID", Rmid(NotePairs(2 * kMiB / 6, 0)), MusicCost::kTooDense},
        {"note pairs a tick apart, ticks of a 32767th of a microsecond",
         NotePairs(100'000, 1, 0x7FFF, 1), MusicCost::kTooDense},
        {"the same, the tempo set in another track",
         MidiFile({MidiTrack(Tempo(0, 1)), MidiTrack(test::NotePairEvents(100'000, 1))}, 0x7FFF),
         MusicCost::kTooDense},
        {"128 tracks", MidiFile(std::vector<std::string>(128, MidiTrack(Ev(0, {0x90, 60, 1})))),
         MusicCost::kWithin},
        {"129 tracks", MidiFile(std::vector<std::string>(129, MidiTrack(""))), MusicCost::kTooManyParts},
        {"a chunk of another kind between tracks",
         MidiFile({MidiTrack(""), "XFIH" + test::Big32(3) + "abc", MidiTrack("")}, 480, 1, 2),
         MusicCost::kWithin},
        {"more chunks than a file is walked through",
         MidiFile({std::string(static_cast<std::size_t>(kMaxMidiChunks) * 8, '\0'), MidiTrack("")},
                  480, 1, 1),
         MusicCost::kTooManyParts},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(Judge(c.file), c.cost) << c.name;
}

// What the synthesizer cannot read through is refused before it gets there.
TEST(MusicBudget, RefusesAMidiFileTheSynthesizerWouldNotPlay) {
    const std::string notes = Ev(0, {0x90, 60, 100}) + Ev(96, {0x80, 60, 64});
    const std::string tune = MidiFile({MidiTrack(notes)});
    // clang-format off
    const struct { const char* name; std::string file; } cases[] = {
        {"cut inside its track", tune.substr(0, tune.size() - 5)},
        {"a header alone", tune.substr(0, 14)},
        {"fewer tracks than its header says", MidiFile({MidiTrack(notes)}, 480, 1, 2)},
        {"SMPTE time", MidiFile({MidiTrack(notes)}, 0xE728)},
        {"no ticks a beat", MidiFile({MidiTrack(notes)}, 0)},
        {"no tracks", MidiFile({}, 480, 1, 0)},
        {"format 3", MidiFile({MidiTrack(notes)}, 480, 3)},
        {"a track that starts without a status", MidiFile({MidiTrack(Ev(0, {60, 100}))})},
        {"a system message", MidiFile({MidiTrack(Ev(0, {0xF2, 1, 2}))})},
        {"a tempo of four bytes", MidiFile({MidiTrack(Ev(0, {0xFF, 0x51, 4, 1, 2, 3, 4}))})},
        {"a delta time of five bytes", MidiFile({MidiTrack(Ev(0, {0x90, 60, 1}) +
                                                           "\x81\x81\x81\x81\x01" "\x3C\x00")})},
        {"ticks past 31 bits", MidiFile({MidiTrack(Ev(0x0FFFFFFF, {0x90, 60, 1}) +
                                                   Ev(0x0FFFFFFF, {60, 0}) + Ev(0x0FFFFFFF, {60, 1}) +
                                                   Ev(0x0FFFFFFF, {60, 0}) + Ev(0x0FFFFFFF, {60, 1}) +
                                                   Ev(0x0FFFFFFF, {60, 0}) + Ev(0x0FFFFFFF, {60, 1}) +
                                                   Ev(0x0FFFFFFF, {60, 0}) + Ev(0x0FFFFFFF, {60, 1}))})},
        {"a RIFF RMID without its data", "RIFF" + Le32(4) + "RMID"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(Judge(c.file), MusicCost::kDamaged) << c.name;
}

// Its size counts only as the two copies the players hold: a tune followed by megabytes of
// nothing plays, unless the copies alone would be more than the budget.
TEST(MusicBudget, CountsAMidiFilesBytesAsTheCopiesThePlayersHold) {
    const std::string tune = MidiFile({MidiTrack(Ev(0, {0x90, 60, 100}) + Ev(96, {0x80, 60, 64}))});
    ZeroTail padded(tune, 3 * kMiB);
    EXPECT_EQ(JudgeMusicCost(padded), MusicCost::kWithin);
    ZeroTail huge(tune, kMusicBudget / kMidiCopies + 1);
    EXPECT_EQ(JudgeMusicCost(huge), MusicCost::kTooLarge);
    EXPECT_EQ(huge.read(), 12u) << "refused without a walk";
}

// The walk stops at the first bound broken: a dense file of 2 MiB is refused from its first
// hundred kilobytes.
TEST(MusicBudget, StopsAtTheFirstBoundBroken) {
    const std::string dense = NotePairs(2 * kMiB / 6, 0);
    ZeroTail file(dense, dense.size());
    EXPECT_EQ(JudgeMusicCost(file), MusicCost::kTooDense);
    EXPECT_LT(file.read(), 100'000u) << "bytes read";
}

}  // namespace
}  // namespace orvak::media
