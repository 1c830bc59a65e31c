// Picture files written byte by byte (tests/media/picture_bytes.h), as Qt's byte arrays for
// the tests of the Linux decoder.
#pragma once

#include <QByteArray>

#include <cstdint>

#include "media/picture_bytes.h"

namespace orvak::test_pictures {

// Adapts the byte-level picture makers to Qt: array arguments go in through FromBytes, and each
// result comes back through ToBytes as a deep copy that outlives the temporary it was made from.
inline QByteArray ToBytes(const picture_bytes::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}
// Copies by range rather than as a C string, so zero bytes inside pixel data or palettes survive.
inline picture_bytes::Bytes FromBytes(const QByteArray& b) {
    return picture_bytes::Bytes(b.begin(), b.end());
}

inline QByteArray GreyJpeg(int width, int height) {
    return ToBytes(picture_bytes::GreyJpeg(width, height));
}
// The flag matters to the budget tests: 30000 x 30000 progressive is refused, 65535 x 65535
// baseline admitted.
inline QByteArray LyingJpeg(int width, int height, bool progressive) {
    return ToBytes(picture_bytes::LyingJpeg(width, height, progressive));
}
inline QByteArray LyingGif(int width, int height) {
    return ToBytes(picture_bytes::LyingGif(width, height));
}
// Without a palette argument, an empty one is passed on.
inline QByteArray Bitmap(std::int32_t width, std::int32_t height, int bits,
                         std::uint32_t compression, const QByteArray& pixels,
                         const QByteArray& palette = {}) {
    return ToBytes(picture_bytes::Bitmap(width, height, bits, compression, FromBytes(pixels),
                                         FromBytes(palette)));
}

}  // namespace orvak::test_pictures
