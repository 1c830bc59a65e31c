/*
 * Answers the command line on the terminal: the program's own switches, and the messages for when
 * no window can be shown. AnswerOwnSwitch returns an exit code for a switch it handled and nullopt
 * for the rest, which leaves the caller to go on. The two switches for the X screen saver daemon
 * share EditDaemonList, which first edits ~/.xscreensaver and then sees to the daemon's autostart
 * entry. KeptMode links them across runs: adding stores the mode lines it replaced in the
 * settings, and removing reads them back. AnswerWithoutDisplay and AnswerWithoutWindow both prefer
 * the message for an unknown command line to their own complaint about the display.
 */
#include "linux_program/switches.h"

#include <pwd.h>
#include <unistd.h>

#include <functional>

#include "linux_program/autostart.h"
#include "linux_program/watch.h"
#include "linux_program/watch_policy.h"
#include "linux_program/xscreensaver_list.h"
#include "platform/qt/program_facts.h"
#include "platform/qt/settings_store.h"
#include "startup/command_line.h"

namespace orvak::linux_program {

namespace {

// Printed as it stands by --help. The limits, defaults and paths named in it are plain text, so a
// change to the code behind them has to be repeated here by hand.
constexpr std::string_view kHelp = R"(Usage: orvak-screensaver [SWITCH]
A photo screen saver: a grid of tiles filled one at a time with your pictures, while your music
plays. A key, a click or a movement of the mouse ends the show.

  (none), /c             the settings dialog
  /s                     the full-screen show
  /p ID, /l ID           the show inside the window ID (an X window id in decimal)
  -root                  the show in the X screen saver daemon's window (XSCREENSAVER_WINDOW),
                         or on the whole screen
  --window-id ID         the show inside the window ID (hexadecimal or decimal)
  --watch                wait until the session has rested for the wait, then run the show on
                         every monitor, and wait again once input has ended it
  --enable-watch [MINUTES]
                         start the watcher with every session (an entry in
                         ~/.config/autostart) and now; MINUTES (1 to 120, at first 10) is the
                         wait, kept in the settings; says the wait in effect
  --enable-watch-window  the same, saying what it did in a window (the menu entry "Orvak
                         Screen Saver Watcher")
  --disable-watch        take the watcher out of the autostart and stop it
  --add-to-xscreensaver  put "Orvak Screen Saver" into the X screen saver daemon's list
                         (~/.xscreensaver) and set the daemon to show it alone; where the
                         session does not start the daemon, also an autostart entry for it
                         (~/.config/autostart/xscreensaver.desktop)
  --remove-from-xscreensaver
                         take that line out of ~/.xscreensaver again and put the daemon's mode
                         back as it was, and the autostart entry when --add-to-xscreensaver
                         made it
  --help                 this text
  --version              the version

Pictures (jpg, jpeg, gif, bmp) come from the folder Orvak in your Pictures folder and music
(mid, midi, wav, mp3) from Orvak in your Music folder; a copy of the program with an orvak
folder beside it reads orvak/Pictures and orvak/Music there instead. The settings dialog names
the folders it reads.

Which one starts the show by itself: on GNOME, KDE Plasma and a bare X session that starts
XDG autostart entries, the watcher (--enable-watch); on sway and other wlroots compositors,
which do not, the line "exec orvak-screensaver --watch" in the compositor's configuration (the
wait from the settings: --enable-watch MINUTES sets it). The watcher reads the rest from the
compositor's idle protocol, GNOME's idle monitor or the X server, and keeps still while a film
or a call inhibits the session, while the screen is locked and while another saver shows.
Where the desktop blanks or locks the screen sooner than the wait (GNOME, KDE Plasma, the X
server), the show comes before it, and the watcher says which setting to raise for a longer
show; when the screen locks, the show ends. MATE and Xfce list savers of their own: choose it
there. With the X screen saver daemon, --add-to-xscreensaver.
)";

// $HOME, or the home folder of the user the process runs as.
std::string HomeFolder(const qt::Environment& env) {
    // An empty HOME counts as unset, and the password database is asked instead. The result is
    // empty when neither names a folder, which callers must check before they build a path from
    // it.
    if (const auto home = env("HOME"); home && !home->empty()) return *home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

// The daemon's entry in the session's autostart, as --add-to-xscreensaver writes it.
AutostartEntry DaemonAutostart() {
    // RemoveDaemonAutostart builds this same entry to find the file again by its name and marker,
    // so those two must stay the same between adding and removing.
    return {"xscreensaver",
            "X screen saver daemon",
            "Started with the session for Orvak Screen Saver (orvak-screensaver "
            "--add-to-xscreensaver)",
            {"xscreensaver", "--no-splash"},
            "X-Orvak-Screensaver-Added"};
}

// The same command as in the autostart entry, with an ampersand so that the user's terminal stays
// free. The messages below quote it, so the two should change together.
constexpr std::string_view kStartDaemonNow = "xscreensaver --no-splash &";

// Whether an autostart entry runs the X screen saver daemon (itself, or its wrapper script).
bool StartsTheDaemon(const FoundAutostart& entry) {
    // An entry without a command has no front() to look at.
    if (entry.exec.empty()) return false;
    const std::string& program = entry.exec.front();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is the
    // name. "/usr/bin/xscreensaver" and "xscreensaver" both come out as "xscreensaver".
    const std::string name = program.substr(program.find_last_of('/') + 1);
    // The prefix takes in a wrapper with an ending, such as "xscreensaver-wrapper.sh", while a
    // companion program such as "xscreensaver-settings" does not count as the daemon.
    return name == "xscreensaver" || name.starts_with("xscreensaver-wrapper");
}

// Makes sure the session starts the daemon: an entry of ours in the user's autostart folder
// when no folder the session reads has one. False when the entry could not be written.
bool EnsureDaemonStarts(const qt::Environment& env, std::ostream& out, std::ostream& err) {
    // The first entry that runs the daemon settles the matter, and nothing is written then. That
    // holds for a hidden one too: the user switched it off, so it is reported and the switch still
    // succeeds.
    for (const FoundAutostart& found : SessionAutostart(AutostartFolders(env))) {
        if (!StartsTheDaemon(found)) continue;
        if (found.hidden) {
            out << "The X screen saver daemon's autostart entry " << found.path
                << " is switched off, and was left so: start the daemon yourself ("
                << kStartDaemonNow << ").\n";
        } else {
            out << "The X screen saver daemon starts with your session (" << found.path << ").\n";
        }
        return true;
    }
    const std::string folder = UserAutostartFolder(env);
    if (folder.empty()) {
        err << "orvak-screensaver: no home folder, so no autostart entry for the X screen saver "
               "daemon: start it yourself ("
            << kStartDaemonNow << ")\n";
        return false;
    }
    const AutostartResult result = WriteAutostart(folder, DaemonAutostart());
    // Unchanged shares the message of Written, so running the switch twice says the same both
    // times. NotOurs returns true as well: leaving somebody else's file alone is a result to
    // report, not a failure, and the exit code stays 0.
    switch (result.change) {
        case AutostartChange::Written:
        case AutostartChange::Unchanged:
            out << "Made " << result.path
                << " so that the X screen saver daemon starts with your session; for this "
                   "session start it now: "
                << kStartDaemonNow << "\n";
            // The entry is written whether or not the daemon is installed, and a missing program
            // earns a hint rather than an error. When PATH is unset, the usual system folders are
            // searched.
            if (!qt::FindOnPath(env("PATH").value_or("/usr/local/bin:/usr/bin:/bin"),
                                "xscreensaver"))
                out << "The daemon is not installed: sudo apt-get install xscreensaver\n";
            return true;
        case AutostartChange::NotOurs:
            out << "Left " << result.path << " as it is (" << result.problem
                << "): the X screen saver daemon does not start with your session by itself; "
                   "start it yourself ("
                << kStartDaemonNow << ").\n";
            return true;
        default:
            err << "orvak-screensaver: could not write " << result.path << ": " << result.problem
                << "; the X screen saver daemon does not start with your session by itself\n";
            return false;
    }
}

// Takes back the daemon's autostart entry when it is ours. False when it could not.
bool RemoveDaemonAutostart(const qt::Environment& env, std::ostream& out, std::ostream& err) {
    const std::string folder = UserAutostartFolder(env);
    // Without a folder EnsureDaemonStarts cannot have written an entry, so there is nothing to
    // take back and this is a success, where adding reports an error.
    if (folder.empty()) return true;
    const AutostartEntry entry = DaemonAutostart();
    const AutostartResult result = RemoveAutostart(folder, entry.name, entry.marker);
    if (result.change == AutostartChange::Removed)
        out << "Removed " << result.path
            << ", which --add-to-xscreensaver made so that the X screen saver daemon starts "
               "with your session.\n";
    // An outcome other than Removed or Failed passes without a word, so a user who never had the
    // entry sees no message about it.
    if (result.change != AutostartChange::Failed) return true;
    err << "orvak-screensaver: could not remove " << result.path << ": " << result.problem << "\n";
    return false;
}

// What --add-to-xscreensaver replaced of the daemon's mode, kept in the program's settings
// (each line as EscapeLine writes it) until --remove-from-xscreensaver puts it back.
constexpr std::string_view kDaemonSection = "XScreenSaver";
// The flag "Kept" says whether the stored lines count. Keep sets it along with the lines, Read
// returns nothing unless it is "1", and Forget clears it.
class KeptMode {
public:
    explicit KeptMode(const qt::Environment& env)
        : store_(qt::ConfigHome(env)), app_(SettingsAppOf(qt::OwnExecutablePath())) {}

    std::optional<ModeLines> Read() {
        // The values come back in the order of these keys and are read by index below, so a key
        // added or moved here shifts the indexes. The second string of each pair is its default;
        // with nothing stored, "Kept" is "0" and Read gives nullopt.
        const SettingsValue keys[] = {
            {"Kept", "0"}, {"ModeBefore", ""}, {"SelectedBefore", ""}, {"MadeFile", "0"}};
        const std::vector<std::string> values = store_.ReadAll(app_, kDaemonSection, keys);
        if (values[0] != "1") return std::nullopt;
        const auto mode = UnescapeLine(values[1]);
        const auto selected = UnescapeLine(values[2]);
        // If either line cannot be unescaped, the whole record counts as not kept, rather than
        // half of it being put back.
        if (!mode || !selected) return std::nullopt;
        return ModeLines{*mode, *selected, values[3] == "1"};
    }
    bool Keep(const ModeLines& lines) {
        const std::string mode = EscapeLine(lines.mode), selected = EscapeLine(lines.selected);
        const SettingsValue values[] = {{"Kept", "1"},
                                        {"ModeBefore", mode},
                                        {"SelectedBefore", selected},
                                        {"MadeFile", lines.made ? "1" : "0"}};
        return store_.WriteAll(app_, kDaemonSection, values);
    }
    // Clearing the flag is enough, since Read checks it before it looks at the lines. The old
    // lines stay in the settings until the next Keep overwrites them.
    void Forget() { store_.Write(app_, kDaemonSection, "Kept", "0"); }

private:
    qt::IniSettingsStore store_;
    std::string app_;
};

// Edits $HOME/.xscreensaver with `edit` and says what it did, then sees to the daemon's
// autostart entry with `then`: 0, or 1 when either could not be done.
int EditDaemonList(const qt::Environment& env, std::string_view action,
                   const std::function<ListResult(const std::string&)>& edit,
                   bool (*then)(const qt::Environment&, std::ostream&, std::ostream&),
                   std::ostream& out, std::ostream& err) {
    const std::string home = HomeFolder(env);
    if (home.empty()) {
        err << "orvak-screensaver: no home folder, so no ~/.xscreensaver to " << action << "\n";
        return 1;
    }
    // The list comes first, and a failed edit returns before `then` runs, so the autostart entry
    // is left alone when the list could not be changed. The reverse can happen: when `then` fails,
    // the list stays edited and the exit code is 1.
    const ListResult result = edit(home + "/.xscreensaver");
    if (result.edit == ListEdit::Failed) {
        err << "orvak-screensaver: " << result.message << "\n";
        return 1;
    }
    out << result.message << "\n";
    return then(env, out, err) ? 0 : 1;
}

// Whether Qt has a display to open: one named, or a platform the user chose.
bool DisplayNamed(const std::vector<std::string>& args, const qt::Environment& env) {
    const auto named = [&env](const char* name) {
        const auto value = env(name);
        return value && !value->empty();
    };
    if (env("QT_QPA_PLATFORM") || named("DISPLAY") || named("WAYLAND_DISPLAY")) return true;
    // A platform named on the command line may need no display at all, as with "-platform
    // offscreen", so Qt is left to try it.
    for (const std::string& arg : args)
        if (arg == "-platform" || arg == "--platform") return true;
    return false;
}

// The program's own message for a command line it does not know, when it is one.
bool SaidUnrecognised(const std::vector<std::string>& args, const qt::Environment& env,
                      std::ostream& err) {
    qt::LinuxProgramFacts facts(args, env, {}, std::string());
    const std::string delivered = facts.CommandLine();
    // On false nothing has been written, and the caller gives its own message. The check runs on
    // the command line after NormaliseCommandLine, while the message quotes it as delivered.
    if (facts.Hosted() || ModeOf(NormaliseCommandLine(delivered)) != RunMode::Unrecognised)
        return false;
    err << "orvak-screensaver: " << UnrecognisedMessage(delivered) << "\n";
    return true;
}

}  // namespace

std::string_view ProgramVersion() { return ORVAK_VERSION; }

std::optional<int> AnswerOwnSwitch(const std::vector<std::string>& args, const qt::Environment& env,
                                   std::ostream& out, std::ostream& err) {
    // This switch is tested first because it may carry a value: "--enable-watch 10" is two
    // arguments, which the check for exactly one would turn away. With a third argument it falls
    // through to that check and gives nullopt.
    if (!args.empty() && args[0] == "--enable-watch" && args.size() <= 2)
        return EnableWatch(args, env, out, err);
    // The other switches count when they stand alone, so "--help --version" is not answered here
    // and goes on to the run modes.
    if (args.size() != 1) return std::nullopt;
    const std::string& a = args[0];
    if (a == "--disable-watch") return DisableWatch(env, out, err);
    if (a == "--help") {
        out << kHelp;
        return 0;
    }
    if (a == "--version") {
        out << "orvak-screensaver " << ProgramVersion() << "\n";
        return 0;
    }
    if (a == "--add-to-xscreensaver") {
        KeptMode kept(env);
        // AddToXScreenSaver receives a callback through which it can store the mode lines it
        // replaces. The lambdas hold `kept` by reference, which works because EditDaemonList calls
        // the edit before it returns.
        return EditDaemonList(
            env, "add to",
            [&kept](const std::string& config) {
                return AddToXScreenSaver(
                    config, [&kept](const ModeLines& lines) { return kept.Keep(lines); });
            },
            EnsureDaemonStarts, out, err);
    }
    if (a == "--remove-from-xscreensaver") {
        KeptMode kept(env);
        return EditDaemonList(
            env, "remove from",
            [&kept](const std::string& config) {
                // The stored lines are read before the edit, as they are what it puts back. They
                // are forgotten only once the edit reports Removed; after a failure they stay, so
                // the switch can be run again and still restore the old mode.
                const ListResult removed = RemoveFromXScreenSaver(config, kept.Read());
                if (removed.edit == ListEdit::Removed) kept.Forget();
                return removed;
            },
            RemoveDaemonAutostart, out, err);
    }
    return std::nullopt;
}

std::optional<int> AnswerWithoutDisplay(const std::vector<std::string>& args,
                                        const qt::Environment& env, std::ostream& err) {
    // The display is checked first, so with one named an unknown switch is not answered here.
    if (DisplayNamed(args, env)) return std::nullopt;
    if (SaidUnrecognised(args, env, err)) return 1;
    err << "orvak-screensaver: no display to show a window on (DISPLAY and WAYLAND_DISPLAY are "
           "unset); try orvak-screensaver --help\n";
    return 1;
}

int AnswerWithoutWindow(const std::vector<std::string>& args, const qt::Environment& env,
                        const std::string& problem, std::ostream& err) {
    // A mistyped switch is reported ahead of the display problem, since solving that problem would
    // still leave the user with a command line the program does not know.
    if (SaidUnrecognised(args, env, err)) return 1;
    err << "orvak-screensaver: cannot show a window: " << problem << "\n";
    return 1;
}

}  // namespace orvak::linux_program
