/*
 * Walks a JPEG's header segments by their lengths until an APP1 payload opens with the Exif
 * signature, then hands the rest of that segment to TiffReader, which scans the first directory's
 * entries. Offsets inside the block count from its TIFF header, so the reader's span begins there.
 * The first such block decides, even when it yields 0.
 */
#include "media/exif_orientation.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace orvak::media {
namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kShortType = 3;

// Reads the TIFF structure of an EXIF block: its first directory's orientation entry.
class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> tiff)
        : tiff_(tiff), little_(tiff.size() >= 2 && tiff[0] == 'I' && tiff[1] == 'I') {}

    int Orientation() const {
        if (tiff_.size() < 8) return 0;
        const bool big = tiff_[0] == 'M' && tiff_[1] == 'M';
        if ((!little_ && !big) || U16(2) != 42) return 0;
        const std::size_t directory = U32(4);
        // Comparing before subtracting keeps the check from wrapping, whatever offset the file
        // gives.
        if (directory > tiff_.size() || tiff_.size() - directory < 2) return 0;
        const std::size_t entries = U16(directory);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t entry = directory + 2 + 12 * i;
            if (entry + 12 > tiff_.size()) return 0;
            if (U16(entry) != kOrientationTag) continue;
            if (U16(entry + 2) != kShortType || U32(entry + 4) != 1) return 0;
            // A single SHORT fills the first two bytes of the four-byte value field in either byte
            // order: big-endian 00 06 00 00 gives 6 here, where U32 would give 393216.
            const int value = U16(entry + 8);
            return value >= 1 && value <= 8 ? value : 0;
        }
        return 0;
    }

private:
    // Neither this nor U32 checks bounds: the caller first makes sure that the bytes lie inside
    // tiff_.
    std::uint16_t U16(std::size_t at) const {
        const unsigned a = tiff_[at], b = tiff_[at + 1];
        return static_cast<std::uint16_t>(little_ ? a | b << 8 : a << 8 | b);
    }
    std::uint32_t U32(std::size_t at) const {
        const std::uint32_t a = U16(at), b = U16(at + 2);
        return little_ ? a | b << 16 : a << 16 | b;
    }

    std::span<const std::uint8_t> tiff_;
    bool little_;
};

}  // namespace

int ExifOrientationOfJpeg(std::span<const std::uint8_t> head) {
    if (head.size() < 4 || head[0] != 0xff || head[1] != 0xd8) return 0;
    std::size_t at = 2;
    // Header segments: a marker (0xff, then its code), a big-endian length that counts itself,
    // the payload. The picture data starts at the first SOS (0xda); nothing EXIF comes later.
    while (at + 4 <= head.size()) {
        if (head[at] != 0xff) return 0;
        const std::uint8_t code = head[at + 1];
        if (code == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (code == 0xda || code == 0xd9) return 0;
        const std::size_t length = std::size_t{head[at + 2]} << 8 | head[at + 3];
        if (length < 2) return 0;
        const std::size_t payload = at + 4;
        // With at = 2 and a length of 16, the payload runs from 6 up to 20.
        const std::size_t end = at + 2 + length;
        static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
        // A block that runs past head is not read in part: at then moves beyond the data and the
        // loop ends.
        if (code == 0xe1 && end <= head.size() && length - 2 >= sizeof kExif &&
            std::equal(std::begin(kExif), std::end(kExif), head.begin() + payload)) {
            const std::size_t tiff = payload + sizeof kExif;
            return TiffReader(head.subspan(tiff, end - tiff)).Orientation();
        }
        at = end;
    }
    return 0;
}

}  // namespace orvak::media
