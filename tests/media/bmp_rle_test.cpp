// Run-length coded bitmaps drawn without trusting their streams: what a sound stream draws, and
// black wherever a damaged one draws nothing.
#include "media/bmp_rle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "long_file.h"
#include "picture_bytes.h"

namespace orvak::picture {
namespace {

using picture_bytes::Bytes;
using picture_bytes::Little32;

// A bitmap drawn into memory of its own: 0xFFRRGGBB, row by row from the top.
struct Bitmap {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// The file's bitmap, drawn by DrawRleBitmap at the size RleBitmapHeader gives; nullopt when the
// header is refused.
std::optional<Bitmap> DecodeRleBitmap(std::span<const std::uint8_t> file) {
    const std::optional<Header> header = RleBitmapHeader(file);
    if (!header) return std::nullopt;
    Bitmap bitmap{header->width, header->height, {}};
    bitmap.pixels.resize(static_cast<std::size_t>(std::uint64_t{bitmap.width} * bitmap.height));
    DrawRleBitmap(file, bitmap.pixels);
    return bitmap;
}

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                        kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// A bitmap of `bits` 8 (RLE8) or 4 (RLE4) with a colour table of red, green, blue, white, and
// the coded stream `stream`.
Bytes RleFile(std::int32_t width, std::int32_t height, int bits, const Bytes& stream,
              std::uint32_t colours = 4) {
    const std::uint32_t table[] = {kRed, kGreen, kBlue, kWhite};
    Bytes palette;
    for (std::uint32_t i = 0; i < colours; ++i)
        picture_bytes::Little32(palette, table[i % 4] & 0xFFFFFF);
    return picture_bytes::Bitmap(width, height, bits, bits == 8 ? 1 : 2, stream, palette);
}

// The pixels as letters, top row first: R G B W for the table's colours, . for black.
std::string Drawn(const Bitmap& bitmap) {
    std::string s;
    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        if (y > 0) s += '/';
        for (std::uint32_t x = 0; x < bitmap.width; ++x) {
            const std::uint32_t c = bitmap.pixels[y * bitmap.width + x];
            s += c == kRed     ? 'R'
                 : c == kGreen ? 'G'
                 : c == kBlue  ? 'B'
                 : c == kWhite ? 'W'
                 : c == kBlack ? '.'
                               : '?';
        }
    }
    return s;
}

struct StreamCase {
    const char* name;
    int bits;
    std::int32_t width, height;
    Bytes stream;
    const char* drawn;  // top row first
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class RleStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(RleStreams, DrawWhatTheStreamDrawsAndBlackElsewhere) {
    const StreamCase& c = GetParam();
    const auto bitmap = DecodeRleBitmap(RleFile(c.width, c.height, c.bits, c.stream));
    ASSERT_TRUE(bitmap.has_value());
    ASSERT_EQ(bitmap->width, static_cast<std::uint32_t>(c.width));
    ASSERT_EQ(bitmap->height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(Drawn(*bitmap), c.drawn);
}

// Rows are coded bottom first.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, RleStreams, testing::Values(
    StreamCase{"rle8_runs_and_lines", 8, 4, 2,
               {2, 0, 2, 1, 0, 0, 4, 2, 0, 1}, "BBBB/RRGG"},
    StreamCase{"rle8_literal_run_padded_to_a_word", 8, 4, 2,
               {0, 3, 3, 2, 1, 0, 1, 0, 0, 0, 4, 0, 0, 1}, "RRRR/WBGR"},
    StreamCase{"rle8_delta_skips_pixels", 8, 4, 2,
               {1, 1, 0, 2, 2, 1, 1, 3, 0, 1}, "...W/G..."},
    StreamCase{"rle4_runs_alternate_their_two_colours", 4, 5, 1,
               {5, 0x12, 0, 1}, "GBGBG"},
    StreamCase{"rle4_literal_nibbles", 4, 3, 1,
               {0, 3, 0x31, 0x20, 0, 1}, "WGB"},
    // Damage.
    StreamCase{"early_end_of_bitmap", 8, 3, 2, {3, 1, 0, 1}, ".../GGG"},
    StreamCase{"nothing_is_drawn_after_the_end_of_bitmap", 8, 3, 2, {3, 1, 0, 1, 3, 2}, ".../GGG"},
    StreamCase{"stream_ends_without_an_end", 8, 3, 2, {2, 2}, ".../BB."},
    StreamCase{"stream_ends_inside_a_literal_run", 8, 3, 1, {0, 3, 1}, "G.."},
    StreamCase{"run_longer_than_its_row_stops_at_the_edge", 8, 3, 2,
               {9, 0, 0, 0, 1, 3, 0, 1}, "W../RRR"},
    StreamCase{"delta_past_the_right_edge", 8, 3, 2,
               {1, 0, 0, 2, 200, 0, 1, 1, 0, 0, 1, 2, 0, 1}, "B../R.."},
    StreamCase{"delta_past_the_top", 8, 2, 2, {1, 1, 0, 2, 0, 50, 2, 2, 0, 1}, "../G."},
    StreamCase{"indices_past_the_colour_table", 8, 4, 1, {0, 4, 0, 9, 255, 3, 0, 1}, "R..W"},
    StreamCase{"rle4_index_past_the_table", 4, 2, 1, {2, 0x3F, 0, 1}, "W."}));
// clang-format on

TEST(RleBitmap, AColourTableCutShortDrawsBlackForWhatItLacks) {
    Bytes file = RleFile(3, 1, 8, {1, 0, 1, 1, 1, 3, 0, 1});
    // Two entries claimed gone: the table holds red and green only; the stream starts later.
    file.erase(file.begin() + 54 + 8, file.begin() + 54 + 16);
    const std::uint32_t data_at = 54 + 8;
    for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<std::uint8_t>(data_at >> (8 * i));
    const auto bitmap = DecodeRleBitmap(file);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(Drawn(*bitmap), "RG.");
}

TEST(RleBitmap, FilesThatAreNotDrawableRleBitmapsAreRefused) {
    Bytes top_down = RleFile(2, -2, 8, {0, 1});
    Bytes rle8_of_4_bits = RleFile(2, 2, 8, {0, 1});
    rle8_of_4_bits[28] = 4;
    Bytes uncompressed = RleFile(2, 2, 8, {0, 1});
    uncompressed[30] = 0;
    const Bytes whole = RleFile(2, 2, 8, {0, 1});
    const Bytes cut(whole.begin(), whole.begin() + 40);
    for (const Bytes& file : {top_down, rle8_of_4_bits, uncompressed, cut})
        EXPECT_FALSE(DecodeRleBitmap(file).has_value());
    // 20000 x 20000 pixels of 4 bytes are more than the budget; the header alone says so.
    EXPECT_FALSE(RleBitmapHeader(RleFile(20000, 20000, 8, {0, 1})).has_value());
    EXPECT_TRUE(RleBitmapHeader(RleFile(8000, 8000, 8, {0, 1})).has_value());
}

// A stream of 100 MB of runs that each begin past the end of their row, or of deltas that move
// nothing, draws nothing more and is read no further than a stream of a picture of its size can
// need (a few bytes a pixel), however long it goes on.
TEST(RleBitmap, AStreamIsReadNoFurtherThanAPictureOfItsSizeNeeds) {
    for (const Bytes& idle : {Bytes{255, 2}, Bytes{0, 2, 0, 0}}) {
        SCOPED_TRACE(idle.size() == 2 ? "runs past the row" : "deltas of nothing");
        test_files::LongFile file;
        file.Then(RleFile(4, 2, 8, {4, 1})).Then(idle, 100'000'000 / idle.size());
        file.Then({0, 0, 4, 3, 0, 1});
        const auto header = RleBitmapHeader(file);
        ASSERT_TRUE(header);
        std::vector<std::uint32_t> pixels(8);
        ASSERT_TRUE(DrawRleBitmap(file, pixels));
        EXPECT_EQ(Drawn({4, 2, pixels}), "..../GGGG");
        EXPECT_LE(file.BytesRead(), std::uint64_t{64 * 1024}) << "bytes read";
    }
}

TEST(RleBitmap, DrawingIntoPixelsOfAnotherSizeIsRefused) {
    const Bytes file = RleFile(2, 2, 8, {4, 0, 0, 1});
    std::vector<std::uint32_t> pixels(3, 0x12345678u);
    EXPECT_FALSE(DrawRleBitmap(file, pixels));
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(3, 0x12345678u));
}

}  // namespace
}  // namespace orvak::picture
