// A picture's header, read before anything is decoded, and the memory budget it is held to.
#include "media/picture_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "picture_bytes.h"

namespace orvak::picture {
namespace {

using picture_bytes::Big16;
using picture_bytes::Bytes;
using picture_bytes::Little16;

// The start of a JPEG: SOI, an APP1 segment of `app_bytes` bytes, then a frame header of
// marker `sof` (0xC0 baseline, 0xC2 progressive) with three components sampled 2x2, 1x1, 1x1.
Bytes Jpeg(std::uint32_t width, std::uint32_t height, std::uint8_t sof = 0xC0,
           std::size_t app_bytes = 100) {
    Bytes b;
    b.reserve(app_bytes + 32);
    b.insert(b.end(), {0xFF, 0xD8, 0xFF, 0xE1});
    Big16(b, static_cast<std::uint32_t>(app_bytes + 2));
    b.insert(b.end(), app_bytes, 0x55);
    b.insert(b.end(), {0xFF, 0xFF, sof});  // a fill byte before the marker
    Big16(b, 8 + 3 * 3);
    b.push_back(8);
    Big16(b, height);
    Big16(b, width);
    b.push_back(3);
    b.insert(b.end(), {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return b;
}

// A GIF of a logical screen of width x height with a global colour table, a graphic control
// extension, and a first frame of frame_width x frame_height at (left, top).
Bytes Gif(std::uint32_t width, std::uint32_t height, std::uint32_t frame_width = 1,
          std::uint32_t frame_height = 1, std::uint32_t left = 0, std::uint32_t top = 0) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Little16(b, width);
    Little16(b, height);
    b.insert(b.end(), {0xF0, 0, 0});  // a colour table of 2 entries
    b.insert(b.end(), 6, 0x80);
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});
    b.push_back(0x2C);
    Little16(b, left);
    Little16(b, top);
    Little16(b, frame_width);
    Little16(b, frame_height);
    b.push_back(0);
    return b;
}

Bytes Bmp(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression) {
    return picture_bytes::Bitmap(width, height, bits, compression, {});
}

Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

TEST(PictureHeader, TheSizeComesFromEachFormatsHeader) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<Format> format;
        std::uint32_t width, height;
        bool progressive;
    };
    const Bytes jpeg = Jpeg(6000, 4000);
    // clang-format off
    const Case cases[] = {
        {"a baseline JPEG after its metadata", jpeg, Format::Jpeg, 6000, 4000, false},
        {"a progressive JPEG", Jpeg(30000, 30000, 0xC2), Format::Jpeg, 30000, 30000, true},
        {"a JPEG with 60 KB of metadata first", Jpeg(640, 480, 0xC0, 60000), Format::Jpeg, 640, 480, false},
        {"a GIF's logical screen", Gif(320, 200), Format::Gif, 320, 200, false},
        {"a GIF whose first frame reaches past its screen", Gif(320, 200, 60000, 100, 10, 150), Format::Gif, 60010, 250, false},
        {"a GIF of no screen size but a frame", Gif(0, 0, 64, 48), Format::Gif, 64, 48, false},
        {"a BMP", Bmp(800, 600, 24, 0), Format::Bmp, 800, 600, false},
        {"a BMP stored top row first", Bmp(800, -600, 8, 1), Format::Bmp, 800, 600, false},
        {"a JPEG cut before its frame header", Cut(jpeg, 110), std::nullopt, 0, 0, false},
        {"a JPEG whose height comes later", Jpeg(640, 0), std::nullopt, 0, 0, false},
        {"a JPEG of no width", Jpeg(0, 480), std::nullopt, 0, 0, false},
        {"a scan before any frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, std::nullopt, 0, 0, false},
        {"a segment length of 1", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0, 0}, std::nullopt, 0, 0, false},
        {"a GIF of no size", Gif(0, 200, 0, 0), std::nullopt, 0, 0, false},
        {"a BMP of no width", Bmp(0, 600, 24, 0), std::nullopt, 0, 0, false},
        {"a BMP cut in its header", Cut(Bmp(800, 600, 24, 0), 20), std::nullopt, 0, 0, false},
        {"a PNG", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, std::nullopt, 0, 0, false},
        {"nothing", Bytes{}, std::nullopt, 0, 0, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = ReadHeader(c.bytes);
        ASSERT_EQ(header.has_value(), c.format.has_value());
        if (!header) continue;
        EXPECT_EQ(header->format, *c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        EXPECT_EQ(header->progressive, c.progressive);
    }
    const auto bmp = ReadHeader(Bmp(800, -600, 8, 1));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->bits_per_pixel, 8);
    EXPECT_EQ(bmp->compression, 1u);
}

TEST(PictureHeader, ADecodeOverTheBudgetIsRefusedFromTheHeaderAlone) {
    const Decoder scaling{.scales_jpeg = true};
    const Decoder full_frames{.scales_jpeg = false};
    struct Case {
        const char* name;
        Bytes bytes;
        int box_width, box_height;
        Decoder decoder;
        bool within;
    };
    // clang-format off
    const Case cases[] = {
        {"200 megapixels, baseline, read at an eighth", Jpeg(16384, 12288), 1920, 1080, scaling, true},
        {"200 megapixels on a 4K screen, read at a quarter", Jpeg(16384, 12288), 3840, 2160, scaling, true},
        {"200 megapixels by a decoder without scaling", Jpeg(16384, 12288), 192, 108, full_frames, false},
        {"a 30000 x 30000 progressive JPEG's coefficients", Jpeg(30000, 30000, 0xC2), 192, 108, scaling, false},
        {"a phone's progressive photo", Jpeg(8000, 6000, 0xC2), 1920, 1080, scaling, true},
        {"a 20000 x 20000 JPEG read whole", Jpeg(20000, 20000), 1920, 1080, full_frames, false},
        {"a 48-megapixel photo read whole", Jpeg(8000, 6000), 1920, 1080, full_frames, true},
        {"a GIF of 10000 x 10000", Gif(10000, 10000), 640, 480, scaling, false},
        {"a GIF of 4000 x 3000", Gif(4000, 3000), 640, 480, scaling, true},
        {"a small GIF screen with a huge first frame", Gif(100, 100, 60000, 60000), 640, 480, scaling, false},
        {"a BMP of 8000 x 8000", Bmp(8000, 8000, 24, 0), 640, 480, scaling, true},
        {"a BMP of 9000 x 9000", Bmp(9000, 9000, 24, 0), 640, 480, scaling, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = ReadHeader(c.bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(WithinBudget(*header, c.box_width, c.box_height, c.decoder), c.within)
            << DecodeBytes(*header, c.box_width, c.box_height, c.decoder) << " bytes";
    }
}

}  // namespace
}  // namespace orvak::picture
