// Picture files written byte by byte, for the tests and the benchmark: a baseline JPEG of one
// grey of any size (a 200-megapixel one takes under a megabyte), and headers that lie about
// the size of what follows them.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace orvak::test_pictures {

inline void Big16(QByteArray& b, int v) {
    b.append(static_cast<char>((v >> 8) & 0xFF)).append(static_cast<char>(v & 0xFF));
}
inline void Little16(QByteArray& b, std::uint32_t v) {
    b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF));
}
inline void Little32(QByteArray& b, std::uint32_t v) {
    Little16(b, v & 0xFFFF);
    Little16(b, v >> 16);
}

// A greyscale baseline JPEG whose every 8 x 8 block is mid grey (128): one-code Huffman tables
// make each block two zero bits (a DC difference of 0, then the end of block). `width` and
// `height` are multiples of 8 whose blocks make whole bytes (a multiple of 4 blocks).
inline QByteArray GreyJpeg(int width, int height) {
    QByteArray b("\xFF\xD8", 2);
    b.append("\xFF\xDB", 2);  // a quantisation table of ones
    Big16(b, 67);
    b.append('\0').append(QByteArray(64, '\x01'));
    b.append("\xFF\xC0", 2);  // the frame: 8 bits, one component sampled 1 x 1
    Big16(b, 11);
    b.append('\x08');
    Big16(b, height);
    Big16(b, width);
    b.append("\x01\x01\x11\x00", 4);
    for (const char table : {'\x00', '\x10'}) {  // DC 0 and AC 0: one code of one bit, symbol 0
        b.append("\xFF\xC4", 2);
        Big16(b, 2 + 1 + 16 + 1);
        b.append(table).append('\x01').append(QByteArray(15, '\0')).append('\0');
    }
    b.append("\xFF\xDA", 2);
    Big16(b, 8);
    b.append("\x01\x01\x00\x00\x3F\x00", 6);
    const std::int64_t blocks = std::int64_t{width / 8} * (height / 8);
    b.append(QByteArray(static_cast<qsizetype>(blocks / 4), '\0'));
    b.append("\xFF\xD9", 2);
    return b;
}

// The start of a JPEG whose frame header (SOF0 baseline or SOF2 progressive) claims
// width x height with three components, and nothing after it that could be decoded.
inline QByteArray LyingJpeg(int width, int height, bool progressive) {
    QByteArray b("\xFF\xD8\xFF", 3);
    b.append(progressive ? '\xC2' : '\xC0');
    Big16(b, 17);
    b.append('\x08');
    Big16(b, height);
    Big16(b, width);
    b.append("\x03\x01\x22\x00\x02\x11\x00\x03\x11\x00", 10);
    return b.append(QByteArray(64, '\0'));
}

inline QByteArray LyingGif(int width, int height) {
    QByteArray b("GIF89a", 6);
    Little16(b, static_cast<std::uint32_t>(width));
    Little16(b, static_cast<std::uint32_t>(height));
    return b.append("\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 19);
}

// A BMP header (and a colour table for 8 bits or fewer) claiming width x height at `bits`
// bits per pixel with `compression` (0 none, 1 RLE8, 2 RLE4), followed by `pixels`.
inline QByteArray Bitmap(std::int32_t width, std::int32_t height, int bits,
                         std::uint32_t compression, const QByteArray& pixels,
                         const QByteArray& palette = {}) {
    QByteArray b("BM", 2);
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
    Little32(b, static_cast<std::uint32_t>(palette.size() / 4));
    Little32(b, 0);
    return b + palette + pixels;
}

}  // namespace orvak::test_pictures
