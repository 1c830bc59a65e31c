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
};

// The most memory that one picture's decode may take.
inline constexpr std::uint64_t kDecodeBudget = std::uint64_t{256} << 20;

// How a backend's decoder works, as far as its memory goes.
struct Decoder {
    // It reads a baseline JPEG straight at a reduced size (libjpeg's DCT scaling, 1/2 to 1/8)
    // when the box is smaller than the picture.
    bool scales_jpeg = true;
    // The bytes one pixel of a decoded frame takes.
    int frame_bytes_per_pixel = 4;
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

// The frame header (SOFn) of a JPEG: its marker segments are walked from the start of image to
// the first frame marker. nullopt when the bytes end before it, or it is damaged.
inline std::optional<Header> ReadJpeg(std::span<const std::uint8_t> b) {
    std::size_t at = 2;  // after FF D8
    for (;;) {
        // Markers may be preceded by any number of FF fill bytes.
        if (at >= b.size() || b[at] != 0xFF) return std::nullopt;
        while (at < b.size() && b[at] == 0xFF) ++at;
        if (at >= b.size()) return std::nullopt;
        const std::uint8_t marker = b[at++];
        // Markers without a segment: TEM and the restart markers.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // An end of image or a start of scan before any frame: no picture to speak of.
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00) return std::nullopt;
        if (at + 2 > b.size()) return std::nullopt;
        const std::size_t length = Big16(b, at);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            at += length;
            continue;
        }
        if (length < 8 || at + length > b.size()) return std::nullopt;
        Header h;
        h.format = Format::Jpeg;
        h.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        h.height = Big16(b, at + 3);
        h.width = Big16(b, at + 5);
        h.components = b[at + 7];
        // A height of 0 is given later (a DNL marker), which decoders here do not read.
        if (h.width == 0 || h.height == 0) return std::nullopt;
        if (h.components < 1 || h.components > 4) return std::nullopt;
        if (length < 8 + 3 * static_cast<std::size_t>(h.components)) return std::nullopt;
        for (int c = 0; c < h.components; ++c) {
            const std::uint8_t factors = b[at + 8 + 3 * static_cast<std::size_t>(c) + 1];
            h.sampling_h[c] = factors >> 4;
            h.sampling_v[c] = factors & 0x0F;
            if (h.sampling_h[c] < 1 || h.sampling_h[c] > 4 || h.sampling_v[c] < 1 ||
                h.sampling_v[c] > 4)
                return std::nullopt;
        }
        return h;
    }
}

// A GIF's logical screen, grown to hold its first frame where that frame reaches beyond it (a
// decoder may make its frame as large as either). The first frame is looked for behind the
// colour table and the extension blocks within the bytes given.
inline std::optional<Header> ReadGif(std::span<const std::uint8_t> b) {
    if (b.size() < 13) return std::nullopt;
    Header h;
    h.format = Format::Gif;
    h.width = Little16(b, 6);
    h.height = Little16(b, 8);
    std::size_t at = 13;
    if (b[10] & 0x80) at += 3 * (std::size_t{2} << (b[10] & 0x07));  // the global colour table
    while (at < b.size()) {
        const std::uint8_t block = b[at];
        if (block == 0x21) {  // an extension: its label, then sub-blocks up to an empty one
            at += 2;
            while (at < b.size() && b[at] != 0) at += std::size_t{b[at]} + 1;
            ++at;
            continue;
        }
        if (block == 0x2C && at + 9 <= b.size()) {  // the first image descriptor
            h.width = std::max(h.width, Little16(b, at + 1) + Little16(b, at + 5));
            h.height = std::max(h.height, Little16(b, at + 3) + Little16(b, at + 7));
        }
        break;
    }
    if (h.width == 0 || h.height == 0) return std::nullopt;
    return h;
}

inline std::optional<Header> ReadBmp(std::span<const std::uint8_t> b) {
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
        if (info_size < 40 || b.size() < 34) return std::nullopt;
        const auto width = static_cast<std::int32_t>(Little32(b, 18));
        const auto height = static_cast<std::int32_t>(Little32(b, 22));
        // A negative height is a picture stored top row first.
        if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
        h.width = static_cast<std::uint32_t>(width);
        h.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
        h.bits_per_pixel = static_cast<int>(Little16(b, 28));
        h.compression = Little32(b, 30);
    }
    if (h.width == 0 || h.height == 0) return std::nullopt;
    return h;
}

inline std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

}  // namespace detail

// The header of a JPEG, GIF or BMP file from its first bytes (a JPEG's frame header may come
// after large metadata segments: give the first 256 KiB or the whole file when smaller).
// nullopt when the bytes are not the start of one of the three, or end before its size.
inline std::optional<Header> ReadHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return detail::ReadJpeg(bytes);
    if (bytes.size() >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' &&
        bytes[3] == '8' && (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a')
        return detail::ReadGif(bytes);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return detail::ReadBmp(bytes);
    return std::nullopt;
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

inline bool WithinBudget(const Header& h, int box_width, int box_height, const Decoder& decoder) {
    return DecodeBytes(h, box_width, box_height, decoder) <= kDecodeBudget;
}

}  // namespace orvak::picture
