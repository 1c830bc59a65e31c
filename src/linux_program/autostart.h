// Programs the desktop session starts by itself: the XDG autostart entries, .desktop files in
// ${XDG_CONFIG_HOME:-~/.config}/autostart (the user's) and in <each of
// ${XDG_CONFIG_DIRS:-/etc/xdg}>/autostart (the system's). A file of the user's hides a system file
// of the same name.
//
// The program writes entries of its own and takes back only those: each carries a marker key
// ("X-Orvak-...=true") that the program's own writer puts there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/environment.h"

namespace orvak::linux_program {

struct AutostartEntry {
    std::string name;               // the file's name without ".desktop": letters, digits, . _ -
    std::string title;              // Name=
    std::string comment;            // Comment=, none when empty
    std::vector<std::string> exec;  // the program (a name on the PATH or a path) and arguments
    std::string marker;             // the key that tells the entry is ours: "X-Orvak-..."
};

// The arguments as the Exec key of a desktop entry writes them: each quoted where it holds a
// reserved character, with '"', '`', '$' and '\' escaped inside the quotes, '%' doubled, and
// the value's own escapes (\\, \n, \t, \r) applied; nullopt when an argument cannot be written
// (empty argv, or another control character).
std::optional<std::string> DesktopExec(const std::vector<std::string>& argv);

// The words of an Exec value again (the reverse of DesktopExec); nullopt when it is malformed.
std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view value);

// The whole .desktop file for `entry`; nullopt when its Exec cannot be written.
std::optional<std::string> AutostartText(const AutostartEntry& entry);

// The user's autostart folder; empty without a home.
std::string UserAutostartFolder(const qt::Environment& env);
// The folders the session reads: the user's first, then those of XDG_CONFIG_DIRS in order
// (relative ones passed over), or /etc/xdg's when XDG_CONFIG_DIRS is unset or empty.
std::vector<std::string> AutostartFolders(const qt::Environment& env);

// An entry the session would act on: the first file of each name in `folders`, in order.
struct FoundAutostart {
    std::string path;
    std::vector<std::string> exec;  // its Exec, split into words (empty when malformed)
    bool hidden = false;            // Hidden=true or X-GNOME-Autostart-enabled=false: not started
};
std::vector<FoundAutostart> SessionAutostart(const std::vector<std::string>& folders);

enum class AutostartChange {
    Written,    // the entry was written (made, or an older one of ours replaced)
    Unchanged,  // the entry of ours was there already, as it would be written
    Removed,    // the entry of ours was taken away
    Absent,     // there was nothing of that name to take away
    NotOurs,    // a file of that name without our marker is there: it was left as it is
    Failed,     // it could not be written or removed; `problem` says why
};
struct AutostartResult {
    AutostartChange change = AutostartChange::Failed;
    std::string path;     // the entry's file
    std::string problem;  // for Failed and NotOurs, the reason
};

// Writes `entry` into `folder` (made, mode 0700, when missing): a new file beside it, renamed
// over the old one, never written through a link; a file of that name that is not ours stays.
AutostartResult WriteAutostart(const std::string& folder, const AutostartEntry& entry);

// Removes `folder`/`name`.desktop when it is a regular file carrying `marker`; nothing else.
AutostartResult RemoveAutostart(const std::string& folder, const std::string& name,
                                const std::string& marker);

}  // namespace orvak::linux_program
