// What a picture file's header says, read without decoding anything, and the memory that
// decoding the picture would take. Both backends ask this before they hand a file to their
// decoder, so that a file whose header claims a huge picture (a decompression bomb, a lying
// header) costs nothing: it is refused at once, and its tile stays black.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/byte_source.h"
#include "media/picture_queue.h"

namespace orvak::picture {

enum class Format { Jpeg, Gif, Bmp };

struct Header {
    Format format = Format::Jpeg;
    // The picture's size as stored (before any EXIF turn), in pixels.
    std::uint32_t width = 0, height = 0;
    // JPEG: progressive (the whole picture's coefficients are held until the last scan), the
    // number of colour components and each one's sampling factors (1 to 4).
    bool progressive = false;
    int components = 0;
    int sampling_h[4] = {1, 1, 1, 1};
    int sampling_v[4] = {1, 1, 1, 1};
    // BMP: bits per pixel and the compression (0 none, 1 RLE8, 2 RLE4, 3 bit fields...).
    int bits_per_pixel = 0;
    std::uint32_t compression = 0;
    // JPEG: where the segment after the frame header begins, for counting its scans.
    std::uint64_t scans_from = 0;
};

// The most memory that one picture's decode may take where its decoder reduces a JPEG while it
// decodes it (WithinBudget: a decoder that cannot may take more, within what all the decodes
// together may take).
inline constexpr std::uint64_t kDecodeBudget = std::uint64_t{256} << 20;

// How a backend's decoder works, as far as its memory goes.
struct Decoder {
    // It reads a JPEG straight at a reduced size (libjpeg's DCT scaling, 1/2 to 1/8) when the
    // box is smaller than the picture; one that cannot makes the whole picture first.
    bool scales_jpeg = true;
    // The bytes one pixel of a decoded frame takes.
    int frame_bytes_per_pixel = 4;
};

// The file a header is read from (media/byte_source.h).
using media::ByteSource;
using media::MemorySource;

// The most scans a JPEG may have. The encoders in use write far fewer: a progressive picture of
// libjpeg's standard script has 10 (6 in grey), scan optimisers and hand-written scripts a few
// dozen at most. A decoder processes every scan over the whole picture, however little it
// holds, so a small file that repeats a scan thousands of times costs minutes of work: a JPEG
// with more scans than this is refused before it is decoded. libjpeg-turbo's own guard against
// such files (TurboJPEG's scan limit, as its fuzz targets set it) stops at 500; at some 70 ms a
// scan for the largest progressive picture the budget admits, 500 would still be half a minute
// of decoding, 100 is a few seconds and several times what any encoder writes.
inline constexpr int kMaxJpegScans = 100;

// How far the walks through a file's blocks go (its metadata, a JPEG's segments between its
// scans, a GIF's frames) before they give up on it: a file that needs more is refused as one that
// cannot be read is. A walk costs its bytes where it reads them (fill bytes, coded data) and a
// read of the file for each block it skips, so a file of nothing but comments, fill bytes or
// one-byte sub-blocks, gigabytes of them, would hold a decoding thread for seconds before its
// picture were even looked at; within these, a walk takes milliseconds.
struct WalkLimits {
    // The bytes from the start of the file to what is looked for there (a JPEG's frame header and
    // its first scan, a GIF's first frame), and the bytes of the segments between a JPEG's scans.
    // The most that cameras and editors write before a frame is a colour profile (APP2 pieces
    // of 64 KiB; real ones come to a few MB, and 255 pieces, the most its numbering allows, come
    // to just under 16 MiB), an EXIF block of 64 KiB at most, and XMP with depth maps or an edit
    // history of a few MB.
    std::uint64_t bytes = std::uint64_t{16} << 20;
    // The blocks a walk looks at: a JPEG's marker segments, kept or not (a real file has a few
    // dozen), a GIF's extensions, frames and sub-blocks. Encoders fill a GIF's sub-blocks (255
    // bytes each), so this is a GIF of some 500 MB, more than any whose frames the budget admits
    // (256 MiB of pixels, which LZW codes in at most 1.5 bytes each); a walk of as many blocks
    // of one byte each takes a few milliseconds.
    std::uint64_t blocks = std::uint64_t{1} << 21;
    // The coded data of a JPEG's scans, in bytes a pixel of its frame, beyond `bytes`: every
    // coefficient of every component coded at its longest, with every byte FF stuffed, comes to
    // under 8 bytes a sample and 4 samples a pixel, and a progressive file codes each coefficient
    // once over its scans (its refinements a bit at a time): twice that.
    std::uint64_t coded_bytes_per_pixel = 64;
};

namespace detail {

inline std::uint32_t Big16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 8 | b[at + 1];
}
inline std::uint32_t Little16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8;
}
inline std::uint32_t Little32(std::span<const std::uint8_t> b, std::size_t at) {
    return Little16(b, at) | Little16(b, at + 2) << 16;
}

// A position in a source, read forwards through a window of its bytes; skipping moves the
// position without reading what lies between.
class Cursor {
public:
    explicit Cursor(ByteSource& source, std::uint64_t at = 0) : source_(source), at_(at) {}

    std::uint64_t Offset() const { return at_; }
    void Skip(std::uint64_t bytes) { at_ = bytes > ~at_ ? ~std::uint64_t{0} : at_ + bytes; }

    // The byte at the position, which moves past it; nullopt at the end of the file.
    std::optional<std::uint8_t> Next() {
        if (!Fill(1)) return std::nullopt;
        return window_[static_cast<std::size_t>(at_++ - start_)];
    }
    // The next out.size() bytes (at most the window's size); false when the file ends first.
    bool Read(std::span<std::uint8_t> out) {
        if (out.size() > kWindow || !Fill(out.size())) return false;
        const auto from = static_cast<std::ptrdiff_t>(at_ - start_);
        std::copy_n(window_.begin() + from, out.size(), out.begin());
        at_ += out.size();
        return true;
    }
    // The first byte at or after the position that is not `byte`, moving past it; nullopt at
    // the end of the file or once the position is past `until`.
    std::optional<std::uint8_t> NextNot(std::uint8_t byte,
                                        std::uint64_t until = ~std::uint64_t{0}) {
        for (;;) {
            if (at_ > until || !Fill(1)) return std::nullopt;
            const std::size_t from = static_cast<std::size_t>(at_ - start_);
            const auto* begin = window_.data() + from;
            const auto* end = window_.data() + held_;
            const auto* found =
                std::find_if(begin, end, [byte](std::uint8_t b) { return b != byte; });
            at_ += static_cast<std::uint64_t>(found - begin);
            if (found != end && at_ <= until) {
                ++at_;
                return *found;
            }
        }
    }
    // Moves to the next byte 0xFF at or after the position, and past it; false at the end or
    // once the position is past `until`.
    bool PastNextFF(std::uint64_t until = ~std::uint64_t{0}) {
        for (;;) {
            if (at_ > until || !Fill(1)) return false;
            const std::size_t from = static_cast<std::size_t>(at_ - start_);
            const auto* begin = window_.data() + from;
            const auto* end = window_.data() + held_;
            const auto* found = std::find(begin, end, std::uint8_t{0xFF});
            at_ += static_cast<std::uint64_t>(found - begin);
            if (found != end && at_ <= until) {
                ++at_;
                return true;
            }
        }
    }

private:
    static constexpr std::size_t kWindow = 32 * 1024;

    // Whether `bytes` bytes from the position are in the window, reading them when not.
    bool Fill(std::size_t bytes) {
        if (at_ >= start_ && at_ - start_ + bytes <= held_) return true;
        if (window_.empty()) window_.resize(kWindow);
        start_ = at_;
        held_ = source_.ReadAt(at_, window_);
        return held_ >= bytes;
    }

    ByteSource& source_;
    std::vector<std::uint8_t> window_;
    std::uint64_t start_ = 0;
    std::size_t held_ = 0;
    std::uint64_t at_;
};

// The next marker of a JPEG where one must begin: any number of FF fill bytes, then its code;
// nullopt when there is none, or the fill bytes go on past `until`.
inline std::optional<std::uint8_t> NextMarker(Cursor& c, std::uint64_t until) {
    const auto first = c.Next();
    if (!first || *first != 0xFF) return std::nullopt;
    return c.NextNot(0xFF, until);
}

// Markers without a segment: TEM and the restart markers.
inline bool StandsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// A marker segment's length (its two length bytes included); nullopt when cut or below 2.
inline std::optional<std::uint32_t> SegmentLength(Cursor& c) {
    std::uint8_t b[2];
    if (!c.Read(b)) return std::nullopt;
    const std::uint32_t length = Big16(b, 0);
    if (length < 2) return std::nullopt;
    return length;
}

// The frame header (SOFn) of a JPEG: its marker segments are walked by their lengths from the
// start of image to the first frame marker, as many as the walk's limits let through. nullopt
// when the file ends before it, it is damaged, or it lies beyond those limits.
inline std::optional<Header> ReadJpeg(ByteSource& source, const WalkLimits& limits) {
    Cursor c(source, 2);  // after FF D8
    for (std::uint64_t segments = 0;; ++segments) {
        if (segments >= limits.blocks || c.Offset() > limits.bytes) return std::nullopt;
        const auto marker = NextMarker(c, limits.bytes);
        if (!marker) return std::nullopt;
        if (StandsAlone(*marker)) continue;
        // An end of image or a start of scan before any frame: no picture to speak of.
        if (*marker == 0xD9 || *marker == 0xDA || *marker == 0x00) return std::nullopt;
        const std::uint64_t segment = c.Offset();
        const auto length = SegmentLength(c);
        if (!length) return std::nullopt;
        const bool frame = *marker >= 0xC0 && *marker <= 0xCF && *marker != 0xC4 &&
                           *marker != 0xC8 && *marker != 0xCC;
        if (!frame) {
            c.Skip(*length - 2);
            continue;
        }
        std::uint8_t f[6 + 3 * 4];
        if (*length < 8 || !c.Read(std::span(f, 6))) return std::nullopt;
        Header h;
        h.format = Format::Jpeg;
        h.progressive = *marker == 0xC2 || *marker == 0xC6 || *marker == 0xCA || *marker == 0xCE;
        h.height = Big16(f, 1);
        h.width = Big16(f, 3);
        h.components = f[5];
        h.scans_from = segment + *length;
        // A height of 0 is given later (a DNL marker), which decoders here do not read.
        if (h.width == 0 || h.height == 0) return std::nullopt;
        if (h.components < 1 || h.components > 4) return std::nullopt;
        const std::size_t table = 3 * static_cast<std::size_t>(h.components);
        if (*length < 8 + table || !c.Read(std::span(f + 6, table))) return std::nullopt;
        for (int c_ = 0; c_ < h.components; ++c_) {
            const std::uint8_t factors = f[6 + 3 * static_cast<std::size_t>(c_) + 1];
            h.sampling_h[c_] = factors >> 4;
            h.sampling_v[c_] = factors & 0x0F;
            if (h.sampling_h[c_] < 1 || h.sampling_h[c_] > 4 || h.sampling_v[c_] < 1 ||
                h.sampling_v[c_] > 4)
                return std::nullopt;
        }
        return h;
    }
}

// A GIF's logical screen, grown to hold its first frame where that frame reaches beyond it (a
// decoder may make its frame as large as either). The blocks are walked from the colour table
// through the extensions and their sub-blocks, as many as the walk's limits let through, to the
// first image descriptor. nullopt when the file ends before it, another block comes first (the
// trailer, a damage), or it lies beyond those limits.
inline std::optional<Header> ReadGif(ByteSource& source, const WalkLimits& limits) {
    std::uint8_t screen[13];
    Cursor c(source);
    if (!c.Read(screen)) return std::nullopt;
    Header h;
    h.format = Format::Gif;
    h.width = Little16(screen, 6);
    h.height = Little16(screen, 8);
    if (screen[10] & 0x80) c.Skip(3 * (std::uint64_t{2} << (screen[10] & 0x07)));
    std::uint64_t blocks = 0;
    const auto within = [&] { return ++blocks <= limits.blocks && c.Offset() <= limits.bytes; };
    for (;;) {
        if (!within()) return std::nullopt;
        const auto block = c.Next();
        if (!block) return std::nullopt;
        if (*block == 0x21) {  // an extension: its label, then sub-blocks up to an empty one
            if (!c.Next()) return std::nullopt;
            for (;;) {
                if (!within()) return std::nullopt;
                const auto size = c.Next();
                if (!size) return std::nullopt;
                if (*size == 0) break;
                c.Skip(*size);
            }
            continue;
        }
        if (*block != 0x2C) return std::nullopt;
        std::uint8_t d[8];  // the first image descriptor: left, top, width, height
        if (!c.Read(d)) return std::nullopt;
        h.width = std::max(h.width, Little16(d, 0) + Little16(d, 4));
        h.height = std::max(h.height, Little16(d, 2) + Little16(d, 6));
        break;
    }
    if (h.width == 0 || h.height == 0) return std::nullopt;
    return h;
}

// The bit counts of a bitmap's pixels that decoders here read.
inline bool KnownBmpDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A colour mask of a BI_BITFIELDS bitmap: one run of set bits, or none at all.
inline bool ContiguousMask(std::uint32_t mask) {
    if (mask == 0) return true;
    while ((mask & 1) == 0) mask >>= 1;
    return (mask & (mask + 1)) == 0;
}

inline std::optional<Header> ReadBmp(ByteSource& source) {
    std::uint8_t head[66] = {};
    const std::size_t got = source.ReadAt(0, head);
    const std::span<const std::uint8_t> b(head, got);
    if (b.size() < 18) return std::nullopt;
    const std::uint32_t info_size = Little32(b, 14);
    Header h;
    h.format = Format::Bmp;
    if (info_size == 12) {  // the old OS/2 header: 16-bit sizes
        if (b.size() < 26) return std::nullopt;
        h.width = Little16(b, 18);
        h.height = Little16(b, 20);
        h.bits_per_pixel = static_cast<int>(Little16(b, 24));
    } else {
        // The info header's 40 bytes are all there, or the header is not whole.
        if (info_size < 40 || b.size() < 54) return std::nullopt;
        const auto width = static_cast<std::int32_t>(Little32(b, 18));
        const auto height = static_cast<std::int32_t>(Little32(b, 22));
        // A negative height is a picture stored top row first.
        if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
        h.width = static_cast<std::uint32_t>(width);
        h.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
        h.bits_per_pixel = static_cast<int>(Little16(b, 28));
        h.compression = Little32(b, 30);
        // A colour table of more entries than 8 bits index: a lying header.
        if (h.bits_per_pixel <= 8 && Little32(b, 46) > 256) return std::nullopt;
        // Bit fields (their masks follow the 40 bytes of the header, or are its next fields)
        // must each be one run of bits, as every decoder here reads them.
        if (h.compression == 3) {
            if (b.size() < 66) return std::nullopt;
            for (std::size_t at = 54; at < 66; at += 4)
                if (!ContiguousMask(Little32(b, at))) return std::nullopt;
        }
    }
    if (!KnownBmpDepth(h.bits_per_pixel)) return std::nullopt;
    if (h.width == 0 || h.height == 0) return std::nullopt;
    return h;
}

inline std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

}  // namespace detail

// The header of a JPEG, GIF or BMP file, read from `file` where it lies (a JPEG's frame header
// and a GIF's first frame may come after metadata, as much as `limits` let through). nullopt
// when the file is not one of the three, ends before its header is whole, or its header lies
// beyond those limits.
inline std::optional<Header> ReadHeader(ByteSource& file, const WalkLimits& limits = {}) {
    std::uint8_t magic[6] = {};
    const std::size_t got = file.ReadAt(0, magic);
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return detail::ReadJpeg(file, limits);
    if (got >= 6 && magic[0] == 'G' && magic[1] == 'I' && magic[2] == 'F' && magic[3] == '8' &&
        (magic[4] == '7' || magic[4] == '9') && magic[5] == 'a')
        return detail::ReadGif(file, limits);
    if (got >= 2 && magic[0] == 'B' && magic[1] == 'M') return detail::ReadBmp(file);
    return std::nullopt;
}

// The same for a file held in memory.
inline std::optional<Header> ReadHeader(std::span<const std::uint8_t> bytes,
                                        const WalkLimits& limits = {}) {
    MemorySource source(bytes);
    return ReadHeader(source, limits);
}

// The scans (start-of-scan markers) of the JPEG whose header is `h`, counted from its frame
// header on: the marker segments are walked by their lengths, and the coded data after each
// scan's header is searched for the next marker. Counting ends at the end of image, at the end
// of the file or a segment too short for its length field (the decoder has its say on those), or
// once it is past `limit`. A walk that goes beyond `walk` (more segments than its blocks, more
// bytes of them than its bytes, more coded data than its bytes and its bytes a pixel) counts as
// past `limit`: such a file is refused as one of too many scans is.
inline int CountJpegScans(ByteSource& file, const Header& h, int limit = kMaxJpegScans,
                          const WalkLimits& walk = {}) {
    if (h.format != Format::Jpeg) return 0;
    detail::Cursor c(file, h.scans_from);
    // Where the walk must have ended: past the segments' bytes and the coded data, which may
    // come to `walk.bytes` and its bytes for each of the frame's pixels (at most 2^32 of them:
    // the sums stay far within 64 bits).
    const std::uint64_t bytes = std::min(walk.bytes, std::uint64_t{1} << 60);
    const std::uint64_t coded = std::min(walk.coded_bytes_per_pixel, std::uint64_t{1} << 24);
    const std::uint64_t end = h.scans_from + 2 * bytes + std::uint64_t{h.width} * h.height * coded;
    std::uint64_t segments = 0, segment_bytes = 0;
    bool beyond = false;
    int scans = 0;
    // The marker the walk stands on; 0 when none comes (the file ends), -1 while coded data is
    // searched for one. Bytes that are no marker are passed over, as libjpeg passes them over
    // (with a warning) to read every scan after them.
    const auto next_marker = [&c, &beyond, end] {
        while (c.PastNextFF(end)) {
            const std::optional<std::uint8_t> code = c.NextNot(0xFF, end);
            if (!code) break;
            if (*code != 0x00) return static_cast<int>(*code);
        }
        beyond = c.Offset() > end;
        return 0;
    };
    int marker = next_marker();
    while (marker > 0 && marker != 0xD9 && scans <= limit) {
        if (++segments > walk.blocks) {
            beyond = true;
            break;
        }
        if (detail::StandsAlone(static_cast<std::uint8_t>(marker))) {
            marker = next_marker();
            continue;
        }
        const auto length = detail::SegmentLength(c);
        if (!length) break;
        segment_bytes += *length;
        if (segment_bytes > walk.bytes) {
            beyond = true;
            break;
        }
        c.Skip(*length - 2);
        if (marker != 0xDA) {
            marker = next_marker();
            continue;
        }
        ++scans;
        // The coded data: a byte FF is a marker unless a zero (a coded FF) or a restart
        // marker follows it; more FF bytes before the code are fill.
        marker = -1;
        while (marker < 0 && c.PastNextFF(end)) {
            const std::optional<std::uint8_t> code = c.NextNot(0xFF, end);
            if (!code) break;
            if (*code != 0x00 && !detail::StandsAlone(*code)) marker = *code;
        }
        if (marker < 0) beyond = c.Offset() > end;
    }
    return beyond ? std::max(scans, limit + 1) : scans;
}

// Whether the JPEG whose header is `h` has more scans than an encoder makes (kMaxJpegScans):
// such a file is refused before it is decoded. False for the other formats.
inline bool TooManyScans(ByteSource& file, const Header& h) {
    return h.format == Format::Jpeg && CountJpegScans(file, h) > kMaxJpegScans;
}

// The pixels of all the frames of a GIF, counted up to past `limit`: its blocks are walked from
// the colour table through the extensions and each frame's coded data (skipped by the lengths of
// its sub-blocks) to the trailer, the end of the file or a damage. A walk of more blocks
// (extensions, frames, sub-blocks) than `walk` lets through counts as past `limit`: such a file
// is refused as one of too many frames is.
inline std::uint64_t GifFramePixels(ByteSource& file, std::uint64_t limit,
                                    const WalkLimits& walk = {}) {
    detail::Cursor c(file);
    std::uint8_t screen[13];
    if (!c.Read(screen)) return 0;
    if (screen[10] & 0x80) c.Skip(3 * (std::uint64_t{2} << (screen[10] & 0x07)));
    std::uint64_t blocks = 0;
    bool beyond = false;
    const auto within = [&] {
        beyond = beyond || ++blocks > walk.blocks;
        return !beyond;
    };
    const auto skip_sub_blocks = [&c, &within] {
        while (within()) {
            const auto size = c.Next();
            if (!size) return false;
            if (*size == 0) return true;
            c.Skip(*size);
        }
        return false;
    };
    std::uint64_t pixels = 0;
    while (pixels <= limit && within()) {
        const auto block = c.Next();
        if (!block) break;
        if (*block == 0x21) {
            if (!c.Next() || !skip_sub_blocks()) break;
            continue;
        }
        std::uint8_t d[9];  // left, top, width, height, flags
        if (*block != 0x2C || !c.Read(d)) break;
        pixels += std::uint64_t{detail::Little16(d, 4)} * detail::Little16(d, 6);
        if (d[8] & 0x80) c.Skip(3 * (std::uint64_t{2} << (d[8] & 0x07)));
        if (!c.Next() || !skip_sub_blocks()) break;  // the LZW code size, then the data
    }
    if (beyond && pixels <= limit) return limit + 1;
    return pixels;
}

// Whether the GIF whose header is `h` would take more than the budget with the colour indices
// of all its frames held beside the frame made: a decoder may read every frame when the file is
// opened (Wine's does: a 279 KB file of 40 frames of 3000 x 3000 took 354 MiB), so the budget
// counts them all, on both builds alike. False for the other formats.
inline bool GifFramesOverBudget(ByteSource& file, const Header& h) {
    if (h.format != Format::Gif) return false;
    const std::uint64_t frame = std::uint64_t{h.width} * h.height * 4;
    if (frame > kDecodeBudget) return true;
    return frame + GifFramePixels(file, kDecodeBudget - frame) > kDecodeBudget;
}

// The most memory, in bytes, that decoding the picture for a box of box_width x box_height
// pixels takes at any one stage: the frame that the decoder makes (at the reduced size, for a
// JPEG that it scales), and for a progressive JPEG also the coefficients of the whole picture,
// which it holds until the last scan. The small buffers of a decode (a few rows) are left out.
inline std::uint64_t DecodeBytes(const Header& h, int box_width, int box_height,
                                 const Decoder& decoder) {
    using detail::CeilDiv;
    const std::uint64_t w = h.width, hgt = h.height;
    const auto per_pixel = static_cast<std::uint64_t>(std::max(1, decoder.frame_bytes_per_pixel));
    std::uint64_t frame = w * hgt * per_pixel;
    if (h.format == Format::Jpeg && decoder.scales_jpeg) {
        // The largest reduction (down to 1/8) that keeps the frame no smaller than the box.
        const std::uint64_t bw = static_cast<std::uint64_t>(std::max(1, box_width));
        const std::uint64_t bh = static_cast<std::uint64_t>(std::max(1, box_height));
        std::uint64_t denominator = 8;
        while (denominator > 1 && (CeilDiv(w, denominator) < bw || CeilDiv(hgt, denominator) < bh))
            denominator /= 2;
        frame = CeilDiv(w, denominator) * CeilDiv(hgt, denominator) * per_pixel;
    }
    if (h.format == Format::Gif) frame += w * hgt;  // the frame's colour indices beside it
    std::uint64_t coefficients = 0;
    if (h.format == Format::Jpeg && h.progressive) {
        int max_h = 1, max_v = 1;
        for (int c = 0; c < h.components; ++c) {
            max_h = std::max(max_h, h.sampling_h[c]);
            max_v = std::max(max_v, h.sampling_v[c]);
        }
        // Each component's blocks of 8 x 8 coefficients of 2 bytes, whole MCUs.
        const std::uint64_t mcus_w = CeilDiv(w, 8 * static_cast<std::uint64_t>(max_h));
        const std::uint64_t mcus_h = CeilDiv(hgt, 8 * static_cast<std::uint64_t>(max_v));
        for (int c = 0; c < h.components; ++c)
            coefficients += mcus_w * static_cast<std::uint64_t>(h.sampling_h[c]) * mcus_h *
                            static_cast<std::uint64_t>(h.sampling_v[c]) * 64 * 2;
    }
    // The coefficients stay until the last scan has made the frame: both are held then.
    return frame + coefficients;
}

// Whether the picture is one to decode for a box of box_width x box_height. Its decode as a
// decoder that reduces a JPEG while it decodes it would run it keeps within kDecodeBudget, on
// every build alike: a photo is not refused for the lack of a reduction that `decoder` cannot
// make. And its decode as `decoder` runs it (DecodeBytes, the memory the picture queue gives
// it) keeps within the memory of all the process's decodes together, media::kPictureMemoryLimit:
// a decode of a whole picture over kDecodeBudget then runs beside nothing that would not fit,
// which makes it one such decode at a time.
inline bool WithinBudget(const Header& h, int box_width, int box_height, const Decoder& decoder) {
    Decoder reducing = decoder;
    reducing.scales_jpeg = true;
    return DecodeBytes(h, box_width, box_height, reducing) <= kDecodeBudget &&
           DecodeBytes(h, box_width, box_height, decoder) <= media::kPictureMemoryLimit;
}

}  // namespace orvak::picture
