/*
 * Converts between the program's UTF-8 bytes and QString, and checks or compares such bytes.
 */
#include "platform/qt/text.h"

namespace orvak::qt {

// The length is passed along, so a view needs no terminating NUL and may hold one inside.
QString ToQ(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQ(const QString& text) { return text.toUtf8().toStdString(); }

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end fails here, before its bytes are read: E2 82 alone gives 0
        // + 2 >= 2.
        if (i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        // min refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
        // reach.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return ToQ(a).compare(ToQ(b), Qt::CaseInsensitive) == 0;
}

}  // namespace orvak::qt
