// What the player takes for music from a file's first bytes, before anything is loaded.
#include "media/music_sniff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// A file of `head` followed by zeros up to `size` bytes in all.
std::vector<std::uint8_t> Padded(const std::string& head, std::size_t size) {
    std::vector<std::uint8_t> b = Bytes(head);
    b.resize(std::max(size, b.size()));
    return b;
}

TEST(MusicBudget, RefusesWhatAPlayerWouldReadWholeBeyondTheBudget) {
    const std::string fmt = "fmt " + Le32(16) + std::string(16, '\x01');
    const std::string wave = "RIFF" + Le32(0xFFFFFFF0) + "WAVE" + fmt;
    const std::string midi = "MThd" + std::string("\0\0\0\x06\0\x01\0\x01\x01\xE0", 10);
    const std::string rmid = "RIFF" + Le32(100) + "RMID" + "data";
    std::string many_chunks = wave;
    for (int i = 0; i < kMaxWaveChunks + 1; ++i) many_chunks += "JUNK" + Le32(0);
    const auto big = static_cast<std::uint32_t>(kMaxWaveChunkBytes);
    // clang-format off
    const struct { const char* name; std::vector<std::uint8_t> file; bool within; } cases[] = {
        {"wav whose sound data claims 4 GB (it is streamed)",
         Bytes(wave + "data" + Le32(0xFFFFFFF0) + "abcd"), true},
        {"wav with a LIST chunk claiming 4 GB", Bytes(wave + "LIST" + Le32(0xFFFFFFF0)), false},
        {"wav with a chunk just within", Bytes(wave + "LIST" + Le32(big) + "INFO"), true},
        {"wav with a chunk just over", Bytes(wave + "LIST" + Le32(big + 1) + "INFO"), false},
        {"wav with a huge chunk after its sound data",
         Bytes(wave + "data" + Le32(4) + "abcd" + "smpl" + Le32(0x7FFFFFFF)), false},
        {"wav of more chunks than a file has", Bytes(many_chunks), false},
        {"wav cut inside a chunk header", Bytes(wave + "LI"), true},
        {"midi of the largest size played",
         Padded(midi, static_cast<std::size_t>(kMaxMidiBytes)), true},
        {"midi one byte larger", Padded(midi, static_cast<std::size_t>(kMaxMidiBytes) + 1), false},
        {"rmid one byte larger", Padded(rmid, static_cast<std::size_t>(kMaxMidiBytes) + 1), false},
        {"mp3 of any size (it is streamed)",
         Padded("ID3\x03", static_cast<std::size_t>(kMaxMidiBytes) * 2), true},
    };
    // clang-format on
    for (const auto& c : cases) {
        MemorySource source(c.file);
        EXPECT_EQ(WithinMusicBudget(source), c.within) << c.name;
    }
}

}  // namespace
}  // namespace orvak::media
