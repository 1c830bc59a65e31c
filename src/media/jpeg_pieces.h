// A JPEG as its decoder needs it: the file without the metadata segments that a reader keeps in
// memory and the show never uses. libjpeg keeps the segments it is asked to save in a list that
// it walks to its end for every new one, so a file of a hundred thousand empty comments costs
// that reader seconds, and a file of a million of them minutes; without them it reads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/picture_header.h"

namespace orvak::picture {

// A run of a file's bytes.
struct ByteRange {
    std::uint64_t offset = 0, length = 0;
};

// The most pieces a JPEG may be cut into; real files come to a handful (the segments dropped lie
// together, before the frame).
inline constexpr std::size_t kMaxJpegPieces = 1000;

// The ranges of the JPEG whose header is `h` that make it without its comments (COM), its
// colour profile (APP2) and every APP1 segment but the first EXIF block: the segments from the
// start of image to the first scan are walked by their lengths (bytes between them that are no
// marker, which libjpeg passes over with a warning, are left out too), and the rest of the file
// from that scan on is kept whole. The whole file, as one range, for another format. nullopt
// when the walk does not reach a scan (the file ends first, an end of image, a segment shorter
// than its length field: a file libjpeg refuses once it has read what comes before), the file
// would be cut into more than kMaxJpegPieces pieces, or the scan lies beyond what `walk` lets
// through (every segment counted, kept or not): such a file is refused.
inline std::optional<std::vector<ByteRange>> JpegPieces(ByteSource& file, const Header& h,
                                                        const WalkLimits& walk = {}) {
    if (h.format != Format::Jpeg) return std::vector<ByteRange>{{0, file.Size()}};
    std::vector<ByteRange> kept{{0, 2}};
    const auto keep = [&kept](std::uint64_t from, std::uint64_t to) {
        if (kept.back().offset + kept.back().length == from)
            kept.back().length += to - from;
        else
            kept.push_back({from, to - from});
    };
    detail::Cursor c(file, 2);
    bool exif_kept = false;
    for (std::uint64_t segments = 0;; ++segments) {
        if (kept.size() > kMaxJpegPieces || segments >= walk.blocks || !c.PastNextFF(walk.bytes))
            return std::nullopt;
        const std::uint64_t from = c.Offset() - 1;
        const std::optional<std::uint8_t> marker = c.NextNot(0xFF, walk.bytes);
        if (!marker || *marker == 0xD9) return std::nullopt;
        if (*marker == 0x00) continue;  // no marker: passed over
        if (detail::StandsAlone(*marker)) {
            keep(from, c.Offset());
            continue;
        }
        if (*marker == 0xDA) {
            const std::uint64_t size = file.Size();
            if (size <= from) return std::nullopt;
            keep(from, size);
            return kept;
        }
        const std::uint64_t body = c.Offset();
        const auto length = detail::SegmentLength(c);
        if (!length) return std::nullopt;
        bool dropped = *marker == 0xFE || *marker == 0xE2;
        if (*marker == 0xE1) {
            std::uint8_t id[6] = {};
            const bool exif = *length >= 8 && c.Read(id) && id[0] == 'E' && id[1] == 'x' &&
                              id[2] == 'i' && id[3] == 'f' && id[4] == 0 && id[5] == 0;
            dropped = exif_kept || !exif;
            exif_kept = exif_kept || exif;
        }
        const std::uint64_t to = body + *length;
        c.Skip(to - c.Offset());
        if (!dropped) keep(from, to);
    }
}

}  // namespace orvak::picture
