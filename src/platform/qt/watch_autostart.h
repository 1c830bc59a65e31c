// The watcher's XDG autostart entry: $XDG_CONFIG_HOME/autostart/<file>.desktop, which the
// desktops that follow the XDG autostart rules (GNOME, KDE Plasma, MATE, Xfce, and sway or a
// bare X session through a helper that reads them) start with the session. A namespace of its
// own, apart from the program's other autostart entries: `--enable-watch` and
// `--disable-watch` use only WriteAutostart and RemoveAutostart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/environment.h"

namespace orvak::qt::watch_autostart {

struct AutostartEntry {
    std::string file_name;          // "orvak-screensaver-watch.desktop"
    std::string name;               // Name=
    std::string comment;            // Comment=
    std::vector<std::string> exec;  // the program and its arguments, quoted into Exec=
    std::string marker_key;         // "X-Orvak-...": set to true, marks the file as ours
};

// ${XDG_CONFIG_HOME:-$HOME/.config}/autostart
std::string AutostartFolder(const Environment& env);

// One argument as the Exec key of a desktop entry takes it: plain when it has no reserved
// character, else in double quotes with ", `, $ and \ escaped, and then, as the key's value is
// a string, every \ doubled and every % written %%. nullopt for an argument a desktop entry
// cannot hold (empty, or with a control character such as a line feed).
std::optional<std::string> QuoteExecArgument(std::string_view argument);

// The entry's text; nullopt when an argument cannot be quoted.
std::optional<std::string> RenderAutostart(const AutostartEntry& entry);

// Writes the entry into `folder` (made when missing), in one step: a temporary file beside it,
// flushed, renamed over the old one. Neither the folder nor the file is reached through a
// symbolic link: a link in the file's place is replaced, a linked folder refused. Returns an
// error message, empty on success.
std::string WriteAutostart(const std::string& folder, const AutostartEntry& entry);

enum class AutostartRemoval { Removed, Absent, NotOurs, Failed };
// Removes `file_name` from `folder` when it is a plain file carrying `marker_key`=true;
// a file without the marker (the user's own) or a link is left alone (NotOurs).
AutostartRemoval RemoveAutostart(const std::string& folder, std::string_view file_name,
                                 std::string_view marker_key);

}  // namespace orvak::qt::watch_autostart
