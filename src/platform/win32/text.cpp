#include "platform/win32/text.h"

#include "platform/win32/win.h"

namespace orvak::win32 {

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

namespace {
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
