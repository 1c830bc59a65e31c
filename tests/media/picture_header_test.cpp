// A picture's header, read before anything is decoded, and the memory budget it is held to.
#include "media/picture_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <optional>
#include <vector>

#include "long_file.h"
#include "picture_bytes.h"

namespace orvak::picture {
namespace {

using picture_bytes::Big16;
using picture_bytes::Bytes;
using picture_bytes::Little16;

// The start of a JPEG: SOI, an APP1 segment of `app_bytes` bytes, then a frame header of
// marker `sof` (0xC0 baseline, 0xC2 progressive) with three components sampled `luma` (0x22:
// 2x2, 4:2:0; 0x11: 1x1, 4:4:4), 1x1, 1x1.
Bytes Jpeg(std::uint32_t width, std::uint32_t height, std::uint8_t sof = 0xC0,
           std::size_t app_bytes = 100, std::uint8_t luma = 0x22) {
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
    b.insert(b.end(), {1, luma, 0, 2, 0x11, 1, 3, 0x11, 1});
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

using picture_bytes::Cut;
using picture_bytes::Repeat;

// A marker segment of `marker` with `bytes` bytes of its own.
Bytes Segment(std::uint8_t marker, std::size_t bytes, std::uint8_t fill = 0x20) {
    return picture_bytes::Segment(marker, Bytes(bytes, fill));
}

// `jpeg` with `inserted` right after its start of image.
Bytes AfterSoi(Bytes jpeg, const Bytes& inserted) {
    jpeg.insert(jpeg.begin() + 2, inserted.begin(), inserted.end());
    return jpeg;
}

// A GIF of a 1 x 1 screen whose first frame, of width x height, comes after comment blocks of
// `comment_bytes` bytes in all (sub-blocks of 255).
Bytes GifBehindComments(std::uint32_t width, std::uint32_t height, std::size_t comment_bytes) {
    Bytes b = Gif(1, 1, width, height);
    Bytes comments{0x21, 0xFE};
    for (std::size_t left = comment_bytes; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, 255);
        comments.push_back(static_cast<std::uint8_t>(n));
        comments.insert(comments.end(), n, 'c');
        left -= n;
    }
    comments.push_back(0);
    const auto descriptor = b.end() - 10;
    b.insert(descriptor, comments.begin(), comments.end());
    return b;
}

// A GIF of `frames` frames of width x height, each coded as one pixel; the frames after the
// first have a graphic control extension and a local colour table.
Bytes GifFrames(int frames, std::uint32_t width, std::uint32_t height) {
    const Bytes data{0x02, 0x02, 0x44, 0x01, 0x00};
    Bytes b = Gif(width, height, width, height);
    b.insert(b.end(), data.begin(), data.end());
    for (int i = 1; i < frames; ++i) {
        b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0});
        Little16(b, width);
        Little16(b, height);
        b.push_back(0x80);  // a local colour table of 2 entries
        b.insert(b.end(), 6, 0x40);
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(0x3B);
    return b;
}

// A source that remembers the largest read asked of it.
class WatchedSource final : public ByteSource {
public:
    explicit WatchedSource(const Bytes& bytes) : inner_(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        largest_read = std::max(largest_read, into.size());
        return inner_.ReadAt(offset, into);
    }
    std::uint64_t Size() override { return inner_.Size(); }
    std::size_t largest_read = 0;

private:
    MemorySource inner_;
};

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

TEST(PictureHeader, IsFoundHoweverMuchComesBeforeIt) {
    const Bytes xmp = Repeat(Segment(0xE1, 60000), 6);  // 360 KB of extended XMP
    const Bytes jpeg = AfterSoi(Jpeg(320, 240), xmp);
    const Bytes gif = GifBehindComments(16000, 16000, 300000);
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint32_t width, height;  // 0: refused
    };
    // clang-format off
    const Case cases[] = {
        {"a JPEG frame behind 360 KB of XMP", jpeg, 320, 240},
        {"behind 70,000 empty segments", AfterSoi(Jpeg(320, 240), Repeat({0xFF, 0xFE, 0, 2}, 70000)), 320, 240},
        {"behind 70,000 fill bytes", AfterSoi(Jpeg(320, 240), Bytes(70000, 0xFF)), 320, 240},
        {"a GIF's first frame behind 300 KB of comments", gif, 16000, 16000},
        {"a JPEG that ends in its metadata", Cut(jpeg, 300000), 0, 0},
        {"a JPEG that ends in its fill bytes", Cut(AfterSoi(Jpeg(320, 240), Bytes(70000, 0xFF)), 50000), 0, 0},
        {"a GIF that ends in its comments", Cut(gif, 200000), 0, 0},
        {"a GIF that ends in its image descriptor", Cut(gif, gif.size() - 3), 0, 0},
        {"a GIF that ends before any frame", Cut(Gif(320, 200), 27), 0, 0},
        {"a GIF whose trailer comes before any frame", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedSource source(c.bytes);
        const auto header = ReadHeader(source);
        EXPECT_LE(source.largest_read, std::size_t{64 * 1024}) << "read in small pieces";
        ASSERT_EQ(header.has_value(), c.width > 0);
        if (!header) continue;
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

using test_files::LongFile;

// Jpeg(640, 480) with `piece` `times` times over after its start of image.
LongFile JpegBehind(const Bytes& piece, std::uint64_t times) {
    const Bytes jpeg = Jpeg(640, 480);
    LongFile file;
    file.Then({0xFF, 0xD8}).Then(piece, times).Then(Bytes(jpeg.begin() + 2, jpeg.end()));
    return file;
}

// Gif(1, 1, 640, 480) with a comment extension of `times` sub-blocks of `size` bytes before its
// first frame.
LongFile GifBehindSubBlocks(std::uint8_t size, std::uint64_t times) {
    const Bytes gif = Gif(1, 1, 640, 480);
    Bytes sub_block(1u + size, 'c');
    sub_block[0] = size;
    LongFile file;
    file.Then(Cut(gif, 19)).Then({0x21, 0xFE}).Then(sub_block, times).Then({0});
    file.Then(Bytes(gif.begin() + 19, gif.end()));
    return file;
}

// Files shaped to make the walk to the header work: gigabytes of comments, of fill bytes, of
// one-byte sub-blocks. Each is walked no further than the limits (a read of some megabytes at
// most), and one whose header lies beyond them is refused; the largest metadata that real files
// carry is walked through.
TEST(PictureHeader, TheWalkToTheHeaderGoesNoFurtherThanItsLimits) {
    const WalkLimits limits;
    const Bytes empty_comment{0xFF, 0xFE, 0x00, 0x02};
    struct Case {
        const char* name;
        LongFile file;
        bool found;
    };
    // clang-format off
    Case cases[] = {
        {"a JPEG frame behind 65,536 comments of 64 KiB (4 GB)", JpegBehind(Segment(0xFE, 65533), 65536), false},
        {"behind 400 MB of fill bytes", JpegBehind({0xFF}, 400'000'000), false},
        {"behind 2,100,000 empty comments", JpegBehind(empty_comment, 2'100'000), false},
        {"behind the largest colour profile a JPEG holds (255 pieces of 64 KiB)", JpegBehind(Segment(0xE2, 65533), 255), true},
        {"behind 2,000,000 empty comments", JpegBehind(empty_comment, 2'000'000), true},
        {"behind 16,000,000 fill bytes", JpegBehind({0xFF}, 16'000'000), true},
        {"a GIF's first frame behind 20 MB of comments", GifBehindSubBlocks(255, 80'000), false},
        {"behind 2,100,000 sub-blocks of one byte", GifBehindSubBlocks(1, 2'100'000), false},
        {"behind 2,000,000 sub-blocks of one byte", GifBehindSubBlocks(1, 2'000'000), true},
    };
    // clang-format on
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = ReadHeader(c.file);
        EXPECT_LE(c.file.BytesRead(), limits.bytes + 64 * 1024) << "bytes read";
        ASSERT_EQ(header.has_value(), c.found);
        if (!header) continue;
        EXPECT_EQ(header->width, 640u);
        EXPECT_EQ(header->height, 480u);
    }
}

// A progressive JPEG's structure after its frame header: a table, then `scans` scans, each a
// scan header and `data` as its coded bytes, then the end of image.
Bytes Scans(int scans, const Bytes& data = {0x12, 0x34}) {
    Bytes b = Jpeg(64, 64, 0xC2);
    const Bytes table = Segment(0xC4, 20);
    b.insert(b.end(), table.begin(), table.end());
    const Bytes scan = {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0};
    for (int i = 0; i < scans; ++i) {
        b.insert(b.end(), scan.begin(), scan.end());
        b.insert(b.end(), data.begin(), data.end());
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

TEST(PictureHeader, TheScansOfAJpegAreCountedToTheEndOfImage) {
    struct Case {
        const char* name;
        Bytes bytes;
        int scans;
    };
    // Coded FF bytes (FF 00), restart markers and fill bytes inside the coded data.
    const Bytes tricky = {0xFF, 0x00, 0x55, 0xFF, 0xD3, 0x66, 0xFF, 0xFF, 0x00, 0xFF, 0xD7};
    Bytes after_end = Scans(2);
    const Bytes more = Scans(3);
    after_end.insert(after_end.end(), more.begin() + 2, more.end());
    // Bytes that are no marker after the frame header, which libjpeg passes over (with a
    // warning) to decode every scan after them.
    Bytes junk_first = Scans(kMaxJpegScans + 5);
    const Bytes junk = {'j', 'u', 'n', 'k', 0xFF, 0x00};
    junk_first.insert(junk_first.begin() + static_cast<std::ptrdiff_t>(Jpeg(64, 64, 0xC2).size()),
                      junk.begin(), junk.end());
    // clang-format off
    const Case cases[] = {
        {"libjpeg's standard progression", Scans(10), 10},
        {"coded FF bytes and restart markers are not markers", Scans(4, tricky), 4},
        {"segments between the scans", AfterSoi(Scans(3), Segment(0xFE, 30)), 3},
        {"nothing after the end of image", after_end, 2},
        {"a file cut in its scans counts what it holds", Cut(Scans(10), Scans(10).size() - 30), 8},
        {"a baseline picture's one scan", Scans(1), 1},
        {"the count stops past the limit", Scans(3000), kMaxJpegScans + 1},
        {"bytes that are no marker before the scans are passed over", junk_first, kMaxJpegScans + 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.bytes);
        const auto header = ReadHeader(source);
        ASSERT_TRUE(header);
        EXPECT_EQ(CountJpegScans(source, *header), c.scans);
    }
    for (const auto& [scans, too_many] :
         {std::pair{kMaxJpegScans, false}, {kMaxJpegScans + 1, true}, {3000, true}}) {
        SCOPED_TRACE(scans);
        const Bytes file = Scans(scans);
        MemorySource source(file);
        EXPECT_EQ(TooManyScans(source, *ReadHeader(source)), too_many);
    }
}

// The walks after the header, through a JPEG's scans and a GIF's frames, are bounded as the
// walk to it is: a file whose walk would go beyond the limits counts as one of too many scans or
// frames, and is refused, after a read of some megabytes at most; the largest real shapes pass.
TEST(PictureHeader, TheWalksThroughScansAndFramesGoNoFurtherThanTheirLimits) {
    const WalkLimits limits;
    const Bytes scan = {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0};
    const auto scans = [&scan](std::uint32_t width, std::uint32_t height, const Bytes& between,
                               std::uint64_t times, std::uint64_t coded) {
        LongFile file;
        file.Then(Jpeg(width, height, 0xC2)).Then(Segment(0xC4, 20)).Then(between, times);
        for (int i = 0; i < 10; ++i) file.Then(scan).Then({0x12, 0x34}, coded / 2);
        file.Then({0xFF, 0xD9});
        return file;
    };
    struct JpegCase {
        const char* name;
        LongFile file;
        bool refused;
    };
    // clang-format off
    JpegCase jpegs[] = {
        {"scans behind 65,536 comments of 64 KiB (4 GB)", scans(64, 64, Segment(0xFE, 65533), 65536, 2), true},
        {"scans behind 2,100,000 empty comments", scans(64, 64, Segment(0xFE, 0), 2'100'000, 2), true},
        {"scans of 400 MB each for 64 x 64 pixels", scans(64, 64, {}, 0, 400'000'000), true},
        {"ten scans of 4 MB each for 24 megapixels", scans(6000, 4000, {}, 0, 4'000'000), false},
    };
    // clang-format on
    for (JpegCase& c : jpegs) {
        SCOPED_TRACE(c.name);
        const auto header = ReadHeader(c.file);
        ASSERT_TRUE(header);
        EXPECT_EQ(TooManyScans(c.file, *header), c.refused);
        if (c.refused) {
            EXPECT_LE(c.file.BytesRead(), 3 * limits.bytes) << "bytes read";
        }
    }

    // A GIF of `frames` frames of width x height, each coded in `sub_blocks` sub-blocks of
    // `size` bytes.
    const auto gif = [](int frames, std::uint32_t width, std::uint32_t height,
                        std::uint64_t sub_blocks, std::uint8_t size) {
        Bytes sub_block(1u + size, 0x11);
        sub_block[0] = size;
        LongFile file;
        file.Then(Cut(Gif(width, height), 19));
        for (int i = 0; i < frames; ++i) {
            Bytes head{0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0};
            Little16(head, width);
            Little16(head, height);
            head.insert(head.end(), {0, 8});  // no colour table of its own; LZW codes of 8 bits
            file.Then(head).Then(sub_block, sub_blocks).Then({0});
        }
        file.Then({0x3B});
        return file;
    };
    struct GifCase {
        const char* name;
        LongFile file;
        bool over;
    };
    // clang-format off
    GifCase gifs[] = {
        {"a frame of 200 MB of one-byte sub-blocks", gif(1, 1, 1, 100'000'000, 1), true},
        {"100,000 frames of a sub-block each and 2,100,000 in all", gif(100'000, 1, 1, 19, 1), true},
        {"500 frames of 320 x 240 in 60 MB", gif(500, 320, 240, 470, 255), false},
    };
    // clang-format on
    for (GifCase& c : gifs) {
        SCOPED_TRACE(c.name);
        const auto header = ReadHeader(c.file);
        ASSERT_TRUE(header);
        EXPECT_EQ(GifFramesOverBudget(c.file, *header), c.over);
        if (c.over) {
            EXPECT_LE(c.file.BytesRead(), limits.bytes + 64 * 1024) << "bytes read";
        }
    }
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
        // A decoder that cannot reduce a picture is held to the same budget as one that can, and
        // gets what its whole decode takes, within what all the decodes together may take.
        {"a 35-megapixel progressive 4:4:4 photo read whole", Jpeg(7200, 4860, 0xC2, 100, 0x11), 1920, 1080, full_frames, true},
        {"a 100-megapixel photo read whole", Jpeg(12000, 8400), 1920, 1080, full_frames, true},
        {"a 144-megapixel photo read whole, more than all the decodes may take", Jpeg(12000, 12000), 1920, 1080, full_frames, false},
        {"a progressive 4:4:4 photo whose coefficients are over the budget", Jpeg(8000, 6000, 0xC2, 100, 0x11), 1920, 1080, scaling, false},
        {"the same read whole", Jpeg(8000, 6000, 0xC2, 100, 0x11), 1920, 1080, full_frames, false},
        // Reduced only while both sides stay at least the box's: a panorama in a landscape box.
        {"a panorama whose height needs every row", Jpeg(40000, 2000), 1920, 1080, scaling, false},
        {"the same panorama in a strip of a box", Jpeg(40000, 2000), 1920, 200, scaling, true},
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
    // The whole decode of the 35-megapixel photo takes more than one decode's budget: the
    // frame and the coefficients (of whole blocks: 4864 rows), as that decoder holds them.
    const auto photo = ReadHeader(Jpeg(7200, 4860, 0xC2, 100, 0x11));
    ASSERT_TRUE(photo);
    EXPECT_EQ(DecodeBytes(*photo, 1920, 1080, full_frames),
              std::uint64_t{7200} * 4860 * 4 + std::uint64_t{7200} * 4864 * 3 * 2);
    EXPECT_GT(DecodeBytes(*photo, 1920, 1080, full_frames), kDecodeBudget);
}

// A decoder may hold the colour indices of every frame of a GIF beside the frame it makes: the
// budget counts them all. 3000 x 3000 is a frame of 36 MB and 9 MB of indices a frame, so 25
// frames fit within 256 MiB and 26 do not.
TEST(PictureHeader, AGifsFramesAreCountedTogether) {
    Bytes after_trailer = GifFrames(1, 3000, 3000);
    const Bytes more = GifFrames(30, 3000, 3000);
    after_trailer.insert(after_trailer.end(), more.begin() + 13, more.end());
    const Bytes forty = GifFrames(40, 3000, 3000);
    // clang-format off
    const struct { const char* name; Bytes file; bool over; } cases[] = {
        {"one frame", GifFrames(1, 3000, 3000), false},
        {"25 frames", GifFrames(25, 3000, 3000), false},
        {"26 frames", GifFrames(26, 3000, 3000), true},
        {"40 frames in 1 KB", forty, true},
        {"nothing after the trailer", after_trailer, false},
        {"a file cut in its frames counts what it holds", Cut(forty, forty.size() / 4), false},
        {"a JPEG", Jpeg(3000, 3000), false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.file);
        const auto header = ReadHeader(source);
        ASSERT_TRUE(header);
        EXPECT_EQ(GifFramesOverBudget(source, *header), c.over);
    }
}

}  // namespace
}  // namespace orvak::picture
