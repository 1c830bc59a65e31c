// Odd variants of the bitmap, GIF and JPEG formats, written byte by byte, that both builds must
// judge alike: each one is shown by both (in the colour given) or refused by both. Each backend's
// decoder test runs the whole table against its own decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_bytes.h"

namespace orvak::test_pictures {

struct OddPicture {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool shown;
    // The colour the whole picture shows in, 0xRRGGBB, when it is shown.
    std::uint32_t colour = 0;
};

namespace odd_detail {

using picture_bytes::Bytes;
using picture_bytes::Cut;
using picture_bytes::Little16;
using picture_bytes::Little32;

// A bitmap of 4 x 2 pixels with a 40-byte info header: `bits` per pixel, `compression`, then
// `extra` (bit-field masks, a colour table) and the rows, each row `row` (padded to 4 bytes).
inline Bytes Bitmap(int bits, std::uint32_t compression, std::uint32_t colours_used,
                    const Bytes& extra, const Bytes& row) {
    Bytes padded = row;
    padded.resize((row.size() + 3) / 4 * 4, 0);
    Bytes rows = padded;
    rows.insert(rows.end(), padded.begin(), padded.end());
    return picture_bytes::Bitmap(4, 2, bits, compression, rows, extra, colours_used);
}

// A 1-bit bitmap whose every pixel is colour 1 of its table (black, then blue), with the
// colour count of its header given.
inline Bytes OneBit(std::uint32_t colours_used) {
    return Bitmap(1, 0, colours_used, {0, 0, 0, 0, 0xFF, 0, 0, 0}, {0xF0});
}

// A 16-bit BI_BITFIELDS bitmap of red, green and blue masks given; every pixel is 0xF800.
inline Bytes BitFields(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    Bytes masks;
    for (const std::uint32_t mask : {red, green, blue}) Little32(masks, mask);
    return Bitmap(16, 3, 0, masks, {0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8});
}

// A GIF of a 1 x 1 logical screen whose colour 0 is red, then `comment_bytes` of comment
// sub-blocks, then a frame of width x height at (0, 0) coded as one pixel of colour 0.
inline Bytes GifBehindComments(std::size_t comment_bytes, std::uint32_t width,
                               std::uint32_t height) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Little16(b, 1);
    Little16(b, 1);
    b.insert(b.end(), {0x80, 0, 0});  // a global colour table of 2 entries
    b.insert(b.end(), {0xFF, 0, 0, 0, 0, 0});
    b.insert(b.end(), {0x21, 0xFE});
    for (std::size_t left = comment_bytes; left > 0;) {
        const std::size_t n = left < 255 ? left : 255;
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), n, 'c');
        left -= n;
    }
    b.push_back(0);
    b.push_back(0x2C);
    Little16(b, 0);
    Little16(b, 0);
    Little16(b, width);
    Little16(b, height);
    b.push_back(0);
    b.insert(b.end(), {0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    return b;
}

// A GIF of `frames` frames of width x height on a screen of that size, each coded as one pixel.
inline Bytes AnimatedGif(int frames, std::uint32_t width, std::uint32_t height) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Little16(b, width);
    Little16(b, height);
    b.insert(b.end(), {0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0});
    for (int i = 0; i < frames; ++i) {
        b.insert(b.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0});
        Little16(b, width);
        Little16(b, height);
        b.insert(b.end(), {0, 0x02, 0x02, 0x44, 0x01, 0x00});
    }
    b.push_back(0x3B);
    return b;
}

// A GIF of a 1 x 1 red frame, then a second frame coded in `sub_blocks` sub-blocks of one byte.
inline Bytes GifOfTinySubBlocks(std::size_t sub_blocks) {
    Bytes b = AnimatedGif(1, 1, 1);
    b.pop_back();  // the trailer
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02});
    b.reserve(b.size() + 2 * sub_blocks + 2);
    for (std::size_t i = 0; i < sub_blocks; ++i) b.insert(b.end(), {0x01, 0x44});
    b.insert(b.end(), {0x00, 0x3B});
    return b;
}

// A baseline JPEG of 8 x 8 pixels of blue.
inline Bytes BlueJpeg() {
    return {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00,
            0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01,
            0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03,
            0x02, 0x02, 0x02, 0x02, 0x05, 0x04, 0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06,
            0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08,
            0x0b, 0x08, 0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a,
            0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x02, 0x02, 0x02, 0x02,
            0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07, 0x0a, 0x0a, 0x0a, 0x0a,
            0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
            0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
            0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
            0x0a, 0x0a, 0x0a, 0x0a, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03,
            0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00, 0x14, 0x00,
            0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
            0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x07, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00,
            0x1c, 0xd7, 0xf0, 0x56, 0xff, 0xd9};
}

// The JPEG with `metadata` put right after its start of image.
inline Bytes JpegAfter(const Bytes& metadata) {
    Bytes b = BlueJpeg();
    b.insert(b.begin() + 2, metadata.begin(), metadata.end());
    return b;
}

// `count` marker segments of `code`, each of `length` bytes after its marker (its length field
// included), as cameras and editors write their XMP, depth maps and edit histories.
inline Bytes Segments(std::uint8_t code, std::size_t count, std::uint32_t length) {
    Bytes b;
    for (std::size_t i = 0; i < count; ++i) {
        b.insert(b.end(), {0xFF, code, static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length)});
        b.insert(b.end(), length - 2, 'x');
    }
    return b;
}

}  // namespace odd_detail

// The table: what both builds show (a header however far into the file), and what both refuse
// (a header that lies, a layout that not every decoder here reads, a picture over the budget
// once its header is found, a file that ends before its header).
inline std::vector<OddPicture> OddPictures() {
    using namespace odd_detail;
    constexpr std::size_t kFarIn = 300 * 1024;  // beyond the first 256 KiB of the file
    return {
        {"1-bit bitmap of 2 colours", OneBit(2), true, 0x0000FF},
        {"1-bit bitmap claiming 2^31 colours", OneBit(0x80000000u), false},
        {"16-bit bit fields of 5-6-5 bits", BitFields(0xF800, 0x07E0, 0x001F), true, 0xFF0000},
        {"16-bit bit fields whose masks are not one run each", BitFields(0xF00F, 0x0FF0, 0), false},
        {"64-bit bitmap", Bitmap(64, 0, 0, {}, Bytes(32, 0x40)), false},
        {"GIF whose first frame lies beyond 256 KiB", GifBehindComments(kFarIn, 1, 1), true,
         0xFF0000},
        {"GIF whose first frame beyond 256 KiB is 8000 x 8000",
         GifBehindComments(kFarIn, 8000, 8000), false},
        {"GIF of 40 frames of 3000 x 3000, each within the budget, all over it",
         AnimatedGif(40, 3000, 3000), false},
        {"JPEG behind 330 KB of XMP", JpegAfter(Segments(0xE1, 6, 55000)), true, 0x0000FF},
        {"JPEG behind 70,000 empty segments", JpegAfter(Segments(0xFE, 70000, 2)), true, 0x0000FF},
        // The walks through a file stop at their limits (picture::WalkLimits).
        {"JPEG behind a colour profile of 255 pieces of 64 KiB, the most it can have",
         JpegAfter(Segments(0xE2, 255, 65535)), true, 0x0000FF},
        {"JPEG behind 17 MiB of comments", JpegAfter(Segments(0xFE, 272, 65535)), false},
        {"GIF whose second frame is coded in 2,100,000 sub-blocks of one byte",
         GifOfTinySubBlocks(2'100'000), false},
        {"JPEG that ends in its metadata", Cut(JpegAfter(Segments(0xE1, 6, 55000)), 300000), false},
    };
}

}  // namespace orvak::test_pictures
