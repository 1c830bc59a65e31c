// The command line: the run mode it asks for and the window handle it ends with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace orvak {

enum class RunMode { Settings, FullScreen, Preview, ChangePassword, Unrecognised };

// Blanks at both ends removed, letters A-Z upper-cased.
std::string NormaliseCommandLine(std::string_view command_line);

// The mode that the second character of the normalised command line asks for; the first
// character is never looked at, and a line of fewer than two characters opens the settings.
RunMode ModeOf(std::string_view normalised_command_line);

// The text of the message for a command line that asks for no mode: "Unknown command-line
// arguments: [" + the command line as delivered + "]".
std::string UnrecognisedMessage(std::string_view delivered);

// The decimal number a text ends with (after trimming blanks); nullopt without a digit at the
// end or when it does not fit a signed 32-bit integer.
std::optional<WindowHandle> ParseWindowHandle(std::string_view text);

}  // namespace orvak
