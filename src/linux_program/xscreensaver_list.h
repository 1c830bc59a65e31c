// The program's entry in the X screen saver daemon's list of programs.
//
// The daemon lists only the programs its `programs:` resource names: system-wide in its own
// defaults file (another package's, which this program does not touch), or per user in
// ~/.xscreensaver. Adding the program is one more entry in the user's list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvak::linux_program {

// The entry: the label the daemon's settings show, and the command it runs.
inline constexpr std::string_view kXScreenSaverEntry =
    "\"Orvak Screen Saver\" orvak-screensaver -root";
// Where the daemon keeps its defaults (an X resource file, each resource written "*name: value").
inline constexpr std::string_view kXScreenSaverDefaults = "/etc/X11/app-defaults/XScreenSaver";

enum class ListEdit {
    Added,      // the entry went into the programs of the file
    Created,    // there was no file: it was made from the daemon's defaults, with the entry
    AlreadyIn,  // the programs name the program already (also when the entry is switched off)
    Removed,    // the entry's line was taken out of the programs
    NotIn,      // there is no file, or its programs hold no line of ours; nothing changed
    Failed,     // the file could not be read or written, or may not be changed; nothing changed
};

// The user's configuration `existing` (nullopt: there is none) with the entry added to its
// programs, every other byte as it was (the lines added end as the file's do, LF or CRLF);
// nullopt when its programs already run the program.
// `defaults` is the daemon's defaults file: it gives the programs of a configuration that has
// none (and so the daemon's own list, with the entry after it).
std::optional<std::string> WithOurEntry(const std::optional<std::string>& existing,
                                        std::string_view defaults);

// The user's configuration with the entry's line taken out of its programs (the line as
// added, or as the daemon's settings write it back, also switched off), every other byte as it
// was but the continuation that led to it; nullopt when the programs hold no such line.
std::optional<std::string> WithoutOurEntry(std::string_view existing);

struct ListResult {
    ListEdit edit = ListEdit::Failed;
    std::string message;  // one sentence for the user, naming the file
};

// Adds the entry to the file `config` (normally ~/.xscreensaver), reading the daemon's defaults
// from `defaults`. The file is replaced as a whole (written beside it, then renamed), keeping its
// permissions; through a link, the file the link names. Refused, with nothing changed, when
// `config` is no regular file (a folder, a FIFO, a device: never waited on), when it belongs to
// another user, or when its owner may not write it.
ListResult AddToXScreenSaver(const std::string& config,
                             const std::string& defaults = std::string(kXScreenSaverDefaults));

// Takes the entry's line out of the file `config` again (WithoutOurEntry), replaced and refused
// as for AddToXScreenSaver.
ListResult RemoveFromXScreenSaver(const std::string& config);

}  // namespace orvak::linux_program
