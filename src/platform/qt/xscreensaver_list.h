// The program's entry in the X screen saver daemon's list of programs.
//
// The daemon lists only the programs its `programs:` resource names: system-wide in its own
// defaults file (another package's, which this program does not touch), or per user in
// ~/.xscreensaver. Adding the program is one more entry in the user's list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvak::qt {

// The entry: the label the daemon's settings show, and the command it runs.
inline constexpr std::string_view kXScreenSaverEntry =
    "\"Orvak Screen Saver\" orvak-screensaver -root";
// Where the daemon keeps its defaults (an X resource file, each resource written "*name: value").
inline constexpr std::string_view kXScreenSaverDefaults = "/etc/X11/app-defaults/XScreenSaver";

enum class ListEdit {
    Added,      // the entry went into the programs of the file
    Created,    // there was no file: it was made from the daemon's defaults, with the entry
    AlreadyIn,  // the programs name the program already (also when the entry is switched off)
    Failed,     // the file could not be read or written; nothing changed
};

// The user's configuration `existing` (nullopt: there is none) with the entry added to its
// programs, every other byte as it was; nullopt when its programs already run the program.
// `defaults` is the daemon's defaults file: it gives the programs of a configuration that has
// none (and so the daemon's own list, with the entry after it).
std::optional<std::string> WithOurEntry(const std::optional<std::string>& existing,
                                        std::string_view defaults);

struct ListResult {
    ListEdit edit = ListEdit::Failed;
    std::string message;  // one sentence for the user, naming the file
};

// Adds the entry to the file `config` (normally ~/.xscreensaver), reading the daemon's defaults
// from `defaults`. The file is replaced as a whole (written beside it, then renamed), keeping its
// permissions.
ListResult AddToXScreenSaver(const std::string& config,
                             const std::string& defaults = std::string(kXScreenSaverDefaults));

}  // namespace orvak::qt
