// Small text helpers of the Linux backend.
#pragma once

#include <string>
#include <string_view>

namespace orvak::qt {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// Equal without regard to letter case (Unicode case folding).
bool SameIgnoringCase(std::string_view a, std::string_view b);
// Blanks and tabs removed at both ends.
std::string_view Trim(std::string_view text);

}  // namespace orvak::qt
