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

// The two folders the program reads its pictures and its music from, in UTF-8, without a
// trailing separator.
struct MediaFolders {
    std::string Pictures;
    std::string Music;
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
    // Where the pictures and the music are. Beside a program file that has an "orvak" folder
    // next to it: program folder + separator + "orvak" + separator + "Pictures" (and "Music").
    // A program without one (installed for every user) reads folders the platform chooses for
    // the user, and the first call may make them and put the bundled samples in. Every call of
    // a run gives the same folders; none fails.
    virtual MediaFolders Media() = 0;
    // True when the file system tells apart names that differ only in letter case (Linux), so
    // that a message naming a folder must spell it exactly as it is read.
    virtual bool CaseSensitiveNames() = 0;
    // True when another process of this same program is running now.
    virtual bool AnotherInstanceRunning() = 0;
    // Set when a host that owns the window and the input started the program (see HostedShow).
    // When set, the command line is not looked at.
    virtual std::optional<HostedShow> Hosted() = 0;
};

}  // namespace orvak
