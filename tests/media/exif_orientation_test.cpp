// The orientation read from a JPEG's own header segments, for decoders that expose no metadata.
#include "media/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_bytes.h"

namespace orvak::media {
namespace {

using picture_bytes::Bytes;
using picture_bytes::operator+;
using picture_bytes::Segment;

// Builds small JPEG files in memory and checks which orientation ExifOrientationOfJpeg reads from
// each. Entries become a TIFF block in a chosen byte order, the block is wrapped in an APP1
// segment, and segments are joined after the start marker into a whole file. Each case pairs such
// a file with the expected number, where 0 stands for no usable orientation.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One directory entry in plain numbers; Tiff gives it a byte order and its 12 bytes on file.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

// A TIFF structure whose first directory holds `entries`, in either byte order.
Bytes Tiff(bool little, const std::vector<Entry>& entries, std::uint32_t directory = 8) {
    auto u16 = [little](std::uint32_t v) {
        return little ? Bytes{std::uint8_t(v), std::uint8_t(v >> 8)}
                      : Bytes{std::uint8_t(v >> 8), std::uint8_t(v)};
    };
    // Both halves and the bytes within them swap together: 4000 (0x0FA0) becomes A0 0F 00 00 in
    // little-endian and 00 00 0F A0 in big-endian.
    auto u32 = [&](std::uint32_t v) {
        return little ? u16(v & 0xffff) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xffff);
    };
    // These first fields take 8 bytes, so the default `directory` of 8 points right at the entry
    // count. Another value changes only the pointer, not where the directory is put.
    Bytes tiff = (little ? Text("II") : Text("MM")) + u16(42) + u32(directory) +
                 u16(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        // A SHORT value sits in the first two bytes of the value field.
        const Bytes value = e.type == 3 ? u16(e.value) + u16(0) : u32(e.value);
        tiff = tiff + u16(e.tag) + u16(e.type) + u32(e.count) + value;
    }
    // A next-directory offset of 0 ends the chain.
    return tiff + u32(0);
}

// The explicit length 6 keeps the two zero bytes, at the first of which a string made from the
// bare literal would end.
Bytes Exif(const Bytes& tiff) { return Segment(0xe1, Text(std::string("Exif\0\0", 6)) + tiff); }

const Bytes kStart{0xff, 0xd8};
const Bytes kJfif = Segment(0xe0, Text(std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14)));
const Bytes kScan = Segment(0xda, Bytes(10, 0)) + Bytes{0x12, 0x34, 0xff, 0xd9};
// Tag 256 sorts before orientation's 274, so it can stand first and the directory stays in
// ascending order.
const Entry kWidth{256, 4, 1, 640};

struct Case {
    const char* name;
    Bytes file;
    int orientation;
};

class ExifOrientationTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExifOrientationTest, Reads) {
    EXPECT_EQ(ExifOrientationOfJpeg(GetParam().file), GetParam().orientation);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ExifOrientationTest,
    ::testing::Values(
        Case{"LittleEndianRightAfterTheStart",
             kStart + Exif(Tiff(true, {{274, 3, 1, 6}})) + kScan, 6},
        Case{"BigEndianAfterJfif", kStart + kJfif + Exif(Tiff(false, {{274, 3, 1, 8}})) + kScan,
             8},
        Case{"AmongOtherTags",
             kStart + Exif(Tiff(true, {kWidth, {274, 3, 1, 3}, {282, 5, 1, 100}})) + kScan, 3},
        Case{"AfterAnApp1ThatIsNotExif",
             kStart + Segment(0xe1, Text("http://ns.adobe.com/xap/1.0/")) +
                 Exif(Tiff(false, {{274, 3, 1, 5}})) + kScan,
             5},
        Case{"AfterFillBytes", kStart + Bytes{0xff, 0xff} + Exif(Tiff(true, {{274, 3, 1, 7}})),
             7},
        Case{"NoExif", kStart + kJfif + kScan, 0},
        Case{"NoOrientationTag", kStart + Exif(Tiff(true, {kWidth})) + kScan, 0},
        Case{"OrientationOutOfRange", kStart + Exif(Tiff(true, {{274, 3, 1, 9}})), 0},
        Case{"OrientationZero", kStart + Exif(Tiff(true, {{274, 3, 1, 0}})), 0},
        Case{"OrientationNotAShort", kStart + Exif(Tiff(true, {{274, 4, 1, 6}})), 0},
        Case{"ExifAfterThePictureData", kStart + kScan + Exif(Tiff(true, {{274, 3, 1, 6}})), 0},
        Case{"DirectoryBeyondTheBlock", kStart + Exif(Tiff(true, {{274, 3, 1, 6}}, 4000)), 0},
        Case{"BlockCutShort",
             [] {
                 Bytes b = kStart + Exif(Tiff(true, {kWidth, {274, 3, 1, 6}}));
                 // The last 10 bytes are the 4 of the next-directory offset and 6 of the
                 // orientation entry: its whole value and half its count.
                 b.resize(b.size() - 10);
                 return b;
             }(),
             0},
        Case{"NotAJpeg", Text("BM") + Exif(Tiff(true, {{274, 3, 1, 6}})), 0},
        Case{"Nothing", Bytes{}, 0}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace orvak::media
