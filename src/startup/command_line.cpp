/*
 * Turns the raw command line into a run mode and a window handle. The mode letters are compared as
 * capitals only, so the line is normalised first; the handle parser takes either form.
 */
#include "startup/command_line.h"

#include "platform/text.h"

namespace orvak {

std::string NormaliseCommandLine(std::string_view command_line) {
    std::string out(text::Trim(command_line));
    for (char& c : out) c = text::UpperAscii(c);
    return out;
}

std::string UnrecognisedMessage(std::string_view delivered) {
    return "Unknown command-line arguments: [" + std::string(delivered) + "]";
}

RunMode ModeOf(std::string_view normalised) {
    if (normalised.size() < 2) return RunMode::Settings;
    switch (normalised[1]) {
        case 'C': return RunMode::Settings;
        case 'S': return RunMode::FullScreen;
        case 'P':
        case 'L': return RunMode::Preview;
        case 'A': return RunMode::ChangePassword;
        default: return RunMode::Unrecognised;
    }
}

std::optional<WindowHandle> ParseWindowHandle(std::string_view line) {
    line = text::Trim(line);
    // Scans back from the end, so what stands before the digits is ignored: "/P:1234" and "/P
    // 1234" both give 1234.
    std::size_t start = line.size();
    while (start > 0 && text::IsDigit(line[start - 1])) --start;
    const std::string_view digits = line.substr(start);
    if (digits.empty()) return std::nullopt;
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so value stays far below the long long limit however many
        // digits follow.
        if (value > 2147483647LL) return std::nullopt;
    }
    return static_cast<WindowHandle>(value);
}

}  // namespace orvak
