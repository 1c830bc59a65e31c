// Picture files written byte by byte, for the tests of the picture readers of both builds and
// of the Linux decoder: the byte order writers, a BMP (header, colour table, pixels), a
// baseline JPEG of one grey of any size (a 200-megapixel one takes under a megabyte), and
// headers that lie about the size of what follows them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace orvak::picture_bytes {

using Bytes = std::vector<std::uint8_t>;

inline void Big16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
inline void Little16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Little32(Bytes& b, std::uint32_t v) {
    Little16(b, v & 0xFFFF);
    Little16(b, v >> 16);
}
inline void Append(Bytes& b, std::initializer_list<std::uint8_t> bytes) {
    b.insert(b.end(), bytes);
}
inline void Append(Bytes& b, std::size_t count, std::uint8_t byte) {
    b.insert(b.end(), count, byte);
}

// The bytes of `a`, then those of `b`.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The first `size` bytes of `b`.
inline Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}
// `piece`, `times` times over.
inline Bytes Repeat(const Bytes& piece, std::size_t times) {
    Bytes b;
    b.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) b.insert(b.end(), piece.begin(), piece.end());
    return b;
}
// A JPEG marker segment: FF, `code`, its big-endian length (counting itself), then `payload`.
inline Bytes Segment(std::uint8_t code, const Bytes& payload) {
    Bytes b{0xFF, code};
    Big16(b, static_cast<std::uint32_t>(payload.size() + 2));
    return b + payload;
}

// A BMP header (and the colour table `palette`, four bytes an entry, or whatever else follows
// the header: bit-field masks) claiming width x height at `bits` bits per pixel with
// `compression` (0 none, 1 RLE8, 2 RLE4, 3 bit fields), followed by `pixels`. The header's count
// of colours used is the table's entries unless `colours_used` is given.
inline Bytes Bitmap(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                    const Bytes& pixels, const Bytes& palette = {},
                    std::optional<std::uint32_t> colours_used = std::nullopt) {
    Bytes b{'B', 'M'};
    const auto data_at = static_cast<std::uint32_t>(54 + palette.size());
    Little32(b, data_at + static_cast<std::uint32_t>(pixels.size()));
    Little32(b, 0);
    Little32(b, data_at);
    Little32(b, 40);
    Little32(b, static_cast<std::uint32_t>(width));
    Little32(b, static_cast<std::uint32_t>(height));
    Little16(b, 1);
    Little16(b, static_cast<std::uint32_t>(bits));
    Little32(b, compression);
    Little32(b, static_cast<std::uint32_t>(pixels.size()));
    Little32(b, 2835);
    Little32(b, 2835);
    Little32(b, colours_used.value_or(static_cast<std::uint32_t>(palette.size() / 4)));
    Little32(b, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A greyscale baseline JPEG whose every 8 x 8 block is mid grey (128): one-code Huffman tables
// make each block two zero bits (a DC difference of 0, then the end of block). `width` and
// `height` are multiples of 8 whose blocks make whole bytes (a multiple of 4 blocks).
inline Bytes GreyJpeg(int width, int height) {
    Bytes b{0xFF, 0xD8};
    Append(b, {0xFF, 0xDB});  // a quantisation table of ones
    Big16(b, 67);
    b.push_back(0);
    Append(b, 64, 1);
    Append(b, {0xFF, 0xC0});  // the frame: 8 bits, one component sampled 1 x 1
    Big16(b, 11);
    b.push_back(8);
    Big16(b, static_cast<std::uint32_t>(height));
    Big16(b, static_cast<std::uint32_t>(width));
    Append(b, {0x01, 0x01, 0x11, 0x00});
    // DC 0 and AC 0: one code of one bit, symbol 0.
    for (const std::uint8_t table : {std::uint8_t{0x00}, std::uint8_t{0x10}}) {
        Append(b, {0xFF, 0xC4});
        Big16(b, 2 + 1 + 16 + 1);
        Append(b, {table, 0x01});
        Append(b, 15, 0);
        b.push_back(0);
    }
    Append(b, {0xFF, 0xDA});
    Big16(b, 8);
    Append(b, {0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    const std::int64_t blocks = std::int64_t{width / 8} * (height / 8);
    Append(b, static_cast<std::size_t>(blocks / 4), 0);
    Append(b, {0xFF, 0xD9});
    return b;
}

// The start of a JPEG whose frame header (SOF0 baseline or SOF2 progressive) claims
// width x height with three components, and nothing after it that could be decoded.
inline Bytes LyingJpeg(int width, int height, bool progressive) {
    Bytes b{0xFF, 0xD8, 0xFF, static_cast<std::uint8_t>(progressive ? 0xC2 : 0xC0)};
    Big16(b, 17);
    b.push_back(8);
    Big16(b, static_cast<std::uint32_t>(height));
    Big16(b, static_cast<std::uint32_t>(width));
    Append(b, {0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00});
    Append(b, 64, 0);
    return b;
}

inline Bytes LyingGif(int width, int height) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Little16(b, static_cast<std::uint32_t>(width));
    Little16(b, static_cast<std::uint32_t>(height));
    Append(b, {0x00, 0x00, 0x00, ',', 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02,
               0x02, 0x44, 0x01, 0x00, ';'});
    return b;
}

}  // namespace orvak::picture_bytes
