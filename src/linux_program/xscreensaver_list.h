// The program's entry in the X screen saver daemon's list of programs.
//
// The daemon lists only the programs its `programs:` resource names: system-wide in its own
// defaults file (another package's, which this program does not touch), or per user in
// ~/.xscreensaver. Adding the program is one more entry in the user's list.
#pragma once

#include <functional>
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

// The number, from 0, that the daemon gives the first of its programs that runs this program (its
// `selected` resource counts so: the programs of the list cut at each "\n", blank ones passed
// over, switched-off ones counted); nullopt when none runs it.
std::optional<int> OurProgramNumber(std::string_view text);

// The daemon's mode and selected program as a file had them before it was set to show this
// program alone: each resource's lines, byte for byte (continuations and line ends included);
// empty when the file had none. `made`: there was no file; the edit made it.
struct ModeLines {
    std::string mode, selected;
    bool made = false;
    bool operator==(const ModeLines&) const = default;
};

// `text` (whose programs run this program) set to show this program alone at the daemon's
// next activation: "mode:\t\tone" and "selected:\tN" (N: OurProgramNumber) in place of its
// mode and selected resources, each with the line end it had, or where it has none before its
// programs; `before` gets what they replaced. nullopt when it shows the program alone already,
// or its programs do not run it.
std::optional<std::string> ShowingOursAlone(std::string_view text, ModeLines& before);

// `text` with the mode and selected resources put back as `before` has them (taken out where
// they were missing), every other byte as it was; nullopt when they no longer show this program
// alone (the user chose otherwise since: that stays).
std::optional<std::string> WithModeRestored(std::string_view text, const ModeLines& before);

// A line as one word for a settings file: printable ASCII but the blank as it is, '\' doubled,
// every other byte as \xHH; and back (nullopt for anything that EscapeLine does not write).
std::string EscapeLine(std::string_view line);
std::optional<std::string> UnescapeLine(std::string_view text);

struct ListResult {
    ListEdit edit = ListEdit::Failed;
    std::string message;  // one sentence for the user, naming the file
};

// Keeps what the mode edit replaced, for --remove-from-xscreensaver; false when it cannot.
using KeepModeLines = std::function<bool(const ModeLines&)>;

// Adds the entry to the file `config` (normally ~/.xscreensaver), reading the daemon's defaults
// from `defaults`, and sets the daemon to show it alone (ShowingOursAlone), having handed what
// that replaces to `keep` (nothing changes when it fails). The file is replaced as a whole
// (written beside it, then renamed), keeping its permissions; through a link, the file the link
// names. Refused, with nothing changed, when `config` is no regular file (a folder, a FIFO, a
// device: never waited on), when it belongs to another user, or when its owner may not write
// it.
ListResult AddToXScreenSaver(const std::string& config, const KeepModeLines& keep,
                             const std::string& defaults = std::string(kXScreenSaverDefaults));

// Puts the mode back as `kept` has it (WithModeRestored), when it was kept, and takes the
// entry's line out of the file `config` again (WithoutOurEntry), replaced and refused as for
// AddToXScreenSaver. A file that the edit made and that is what it made (from `defaults` as
// they are now) but for the entry and the mode goes, as there was none.
ListResult RemoveFromXScreenSaver(const std::string& config, const std::optional<ModeLines>& kept,
                                  const std::string& defaults = std::string(kXScreenSaverDefaults));

}  // namespace orvak::linux_program
