// A JPEG as the decoder gets it: without the metadata a reader would keep and never use.
#include "media/jpeg_pieces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "long_file.h"
#include "picture_bytes.h"

namespace orvak::picture {
namespace {

using picture_bytes::Bytes;
using picture_bytes::operator+;
using picture_bytes::Repeat;

// A marker segment: the marker, its length, then `body`.
Bytes Segment(std::uint8_t code, const std::string& body) {
    return picture_bytes::Segment(code, Bytes(body.begin(), body.end()));
}

const Bytes kSoi{0xFF, 0xD8};
const Bytes kJfif = Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
const Bytes kExif = Segment(0xE1, std::string("Exif\0\0II*\0", 10));
const Bytes kXmp = Segment(0xE1, "http://ns.adobe.com/xap/1.0/ <x:xmpmeta/>");
const Bytes kIcc = Segment(0xE2, std::string("ICC_PROFILE\0\1\1", 14));
const Bytes kComment = Segment(0xFE, "made by hand");
const Bytes kAdobe = Segment(0xEE, std::string("Adobe\0\144\0\0\0\0\1", 12));
const Bytes kTables = Segment(0xDB, std::string(65, '\1')) + Segment(0xC4, std::string(30, '\2'));
const Bytes kFrame = Segment(0xC0, std::string("\x08\0\x10\0\x10\x01\x01\x11\0", 9));
// The first scan, its coded data (with a coded FF and a restart marker), a comment between the
// scans, a second scan and the end of image.
const Bytes kScans = Segment(0xDA, std::string("\x01\x01\0\0\x3F\0", 6)) +
                     Bytes{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56} + kComment +
                     Segment(0xDA, std::string("\x01\x01\0\0\x3F\0", 6)) + Bytes{0x78, 0xFF, 0xD9};

// The bytes of `file` that `pieces` name, one after another.
Bytes Joined(const Bytes& file, const std::vector<ByteRange>& pieces) {
    Bytes joined;
    for (const ByteRange& p : pieces)
        joined.insert(joined.end(), file.begin() + static_cast<std::ptrdiff_t>(p.offset),
                      file.begin() + static_cast<std::ptrdiff_t>(p.offset + p.length));
    return joined;
}

TEST(JpegPieces, LeaveOutTheMetadataAReaderWouldKeepAndNothingElse) {
    const Bytes plain = kSoi + kJfif + kTables + kFrame + kScans;
    const Bytes comments = Repeat(Segment(0xFE, ""), 70000);
    // clang-format off
    const struct { const char* name; Bytes file; Bytes read; } cases[] = {
        {"a plain JPEG, whole", plain, plain},
        {"comments, a colour profile, XMP and a second EXIF block left out, the first kept",
         kSoi + kComment + kExif + kIcc + kXmp + kExif + kAdobe + kTables + kFrame + kScans,
         kSoi + kExif + kAdobe + kTables + kFrame + kScans},
        {"70,000 empty comments before the frame", kSoi + comments + kFrame + kScans,
         kSoi + kFrame + kScans},
        {"XMP between the frame and the first scan", kSoi + kTables + kFrame + kXmp + kScans,
         kSoi + kTables + kFrame + kScans},
        {"fill bytes kept, bytes that are no marker left out",
         kSoi + Bytes{0xFF, 0xFF} + kJfif + kFrame + Bytes{'j', 'u', 'n', 'k', 0xFF, 0x00} + kScans,
         kSoi + Bytes{0xFF, 0xFF} + kJfif + kFrame + kScans},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.file);
        const auto header = ReadHeader(source);
        ASSERT_TRUE(header);
        const auto pieces = JpegPieces(source, *header);
        ASSERT_TRUE(pieces);
        EXPECT_EQ(Joined(c.file, *pieces), c.read);
    }
}

TEST(JpegPieces, RefuseWhatNeverReachesAScanOrIsCutIntoTooManyPieces) {
    const Bytes start = kSoi + kTables + kFrame;
    // clang-format off
    const struct { const char* name; Bytes file; } cases[] = {
        {"a file that ends before its first scan", start + kComment},
        {"an end of image before any scan", start + Bytes{0xFF, 0xD9} + kScans},
        {"a segment length of 1 before the scan", start + Bytes{0xFF, 0xE5, 0, 1} + kScans},
        {"more pieces than any real file",
         kSoi + Repeat(kJfif + kComment, kMaxJpegPieces) + kFrame + kScans},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.file);
        const auto header = ReadHeader(source);
        ASSERT_TRUE(header);
        EXPECT_FALSE(JpegPieces(source, *header));
    }
    // A file of another kind is read whole.
    const Bytes gif{'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0,
                    0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0, 0x3B};
    MemorySource source(gif);
    const auto pieces = JpegPieces(source, *ReadHeader(source));
    ASSERT_TRUE(pieces);
    EXPECT_EQ(Joined(gif, *pieces), gif);
}

// Every segment before the first scan counts, kept or not: a scan behind gigabytes of comments
// or fill bytes is refused after a read of some megabytes at most, while the largest metadata
// of real files is left out as ever.
TEST(JpegPieces, TheWalkToTheFirstScanGoesNoFurtherThanItsLimits) {
    const Bytes start = kSoi + kTables + kFrame;
    const auto behind = [&start](const Bytes& piece, std::uint64_t times) {
        test_files::LongFile file;
        file.Then(start).Then(piece, times).Then(kScans);
        return file;
    };
    const Bytes long_comment = picture_bytes::Segment(0xFE, Bytes(65533, 'c'));
    // clang-format off
    struct { const char* name; test_files::LongFile file; bool cut; } cases[] = {
        {"a scan behind 65,536 comments of 64 KiB (4 GB)", behind(long_comment, 65536), false},
        {"behind 2,100,000 empty comments", behind(Segment(0xFE, ""), 2'100'000), false},
        {"behind 400 MB of fill bytes", behind({0xFF}, 400'000'000), false},
        {"behind 200 comments of 64 KiB", behind(long_comment, 200), true},
    };
    // clang-format on
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = ReadHeader(c.file);
        ASSERT_TRUE(header);
        const auto pieces = JpegPieces(c.file, *header);
        EXPECT_LE(c.file.BytesRead(), 2 * (WalkLimits{}.bytes + 64 * 1024)) << "bytes read";
        ASSERT_EQ(pieces.has_value(), c.cut);
        if (!pieces) continue;
        ASSERT_EQ(pieces->size(), 2u);
        EXPECT_EQ((*pieces)[0].length, start.size());
        EXPECT_EQ((*pieces)[1].length, kScans.size());
    }
}

}  // namespace
}  // namespace orvak::picture
