// Text helpers of the Linux backend: the program's UTF-8 texts as Qt's strings and back, and
// the checks that Qt's strings make possible.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace orvak::qt {

// UTF-8 to a QString; invalid sequences become U+FFFD.
QString ToQ(std::string_view utf8);
// A QString to UTF-8.
std::string FromQ(const QString& text);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// Equal without regard to letter case (Unicode case folding).
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace orvak::qt
