// Facts about the running program.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

namespace orvak {

// A host that owns the window the show draws in and watches the user's input itself (the X
// screen saver daemon). The show then runs in that window with no input watch of its own and
// leaves the pointer and the screen-saver-running flag to the host.
struct HostedShow {
    WindowHandle window = 0;
};

class ProgramFacts {
public:
    virtual ~ProgramFacts() = default;
    // The argument text after the program's own path, exactly as delivered.
    virtual std::string CommandLine() = 0;
    // The folder that holds the program file, without a trailing separator, in UTF-8.
    virtual std::string ProgramFolder() = 0;
    // The program file's name without folder and extension ("Orvak Screen Saver").
    virtual std::string ProgramFileStem() = 0;
    // The separator between folder names in a path: '\\' on Windows, '/' on Linux.
    virtual char PathSeparator() = 0;
    // True when another process of this same program is running now.
    virtual bool AnotherInstanceRunning() = 0;
    // Set when a host that owns the window and the input started the program (see HostedShow).
    // When set, the command line is not looked at.
    virtual std::optional<HostedShow> Hosted() = 0;
};

}  // namespace orvak
