#include "platform/win32/text.h"

#include "platform/win32/win.h"

namespace orvak::win32 {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

void Append(std::wstring& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (code >> 10));
        out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    }
}

std::string Convert(std::wstring_view utf16, DWORD flags) {
    const int size = static_cast<int>(utf16.size());
    const int n =
        WideCharToMultiByte(CP_UTF8, flags, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, flags, utf16.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i++]);
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            continue;
        }
        // The bytes that follow the lead, and the range of the first of them (which rules out
        // overlong forms, surrogates and values beyond U+10FFFF).
        int following = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            code = lead & 0x0Fu;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            code = lead & 0x07u;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out += kReplacement;
            continue;
        }
        int read = 0;
        for (; read < following && i < utf8.size(); ++read, ++i) {
            const auto next = static_cast<unsigned char>(utf8[i]);
            if (next < low || next > high) break;  // the byte that strays is read afresh
            code = (code << 6) | (next & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        if (read == following) {
            Append(out, code);
        } else {
            out += kReplacement;
        }
    }
    return out;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    return Convert(utf16, 0);
}

std::optional<std::string> NarrowExact(std::wstring_view utf16) {
    if (utf16.empty()) return std::string{};
    std::string out = Convert(utf16, WC_ERR_INVALID_CHARS);
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace orvak::win32
