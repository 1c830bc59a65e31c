// UTF-8 (the program's texts) to UTF-16 (the W functions) and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvak::win32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring Widen(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Narrow(std::wstring_view utf16);
// nullopt when the text holds a lone surrogate (a name that has no UTF-8 form).
std::optional<std::string> NarrowExact(std::wstring_view utf16);

}  // namespace orvak::win32
