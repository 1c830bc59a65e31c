// UTF-8 (the program's texts) to UTF-16 (the W functions) and back, for the whole backend and
// its media library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvak::win32 {

// The UTF-16 form of a UTF-8 text. Bad UTF-8 is replaced, never dropped: each maximal subpart of
// an ill-formed sequence becomes one U+FFFD, and reading goes on at the byte after it. A maximal
// subpart is the longest run of bytes that starts a well-formed sequence but does not finish it,
// or else a single byte; overlong forms, surrogates (ED A0 to ED BF) and values beyond U+10FFFF
// are ill-formed from the byte where they stray. So "\xE2\x82" before "A" is one U+FFFD then "A",
// and "\xC0\xAF" (an overlong '/') is two.
std::wstring Widen(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Narrow(std::wstring_view utf16);
// nullopt when the text holds a lone surrogate (a name that has no UTF-8 form).
std::optional<std::string> NarrowExact(std::wstring_view utf16);

}  // namespace orvak::win32
