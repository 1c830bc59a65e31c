/*
 * Answers the switches that need no window, on the two streams it is given, and returns the exit
 * code. A switch counts only as the first argument and only with the number of arguments it takes.
 * The watcher switches are passed on to their own functions, the others are answered here.
 * Anything else gives nullopt with nothing written, and the caller goes on.
 */
#include "platform/qt/switches.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/qt/watch.h"
#include "platform/qt/xscreensaver_list.h"

namespace orvak::qt {

namespace {

// The raw string ends at the first closing parenthesis directly followed by a double quote, so the
// text must not hold that pair. It ends with its own line feed, so printing adds none.
constexpr std::string_view kHelp = R"(Usage: orvak-screensaver [SWITCH]
A photo screen saver: a grid of tiles filled one at a time with your pictures, while your music
plays. A key, a click or a movement of the mouse ends the show.

  (none), /c             the settings dialog
  /s                     the full-screen show
  /p ID, /l ID           the show inside the window ID (an X window id in decimal)
  -root                  the show in the X screen saver daemon's window (XSCREENSAVER_WINDOW),
                         or on the whole screen
  --window-id ID         the show inside the window ID (hexadecimal or decimal)
  --add-to-xscreensaver  put "Orvak Screen Saver" into the X screen saver daemon's list
                         (~/.xscreensaver), then choose it in xscreensaver-settings
  --watch                wait until the session has rested for the wait, then run the show on
                         every monitor, and wait again once input has ended it
  --enable-watch [MINUTES]
                         start the watcher with every session (an entry in
                         ~/.config/autostart) and now; MINUTES (1 to 120, at first 10) is the
                         wait, kept in the settings
  --disable-watch        take the watcher out of the autostart and stop it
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
or a call inhibits the session, while the screen is locked and while another saver shows. MATE
and Xfce list savers of their own: choose it there. With the X screen saver daemon,
--add-to-xscreensaver. The desktop's own screen blanking and locking still come after their
own delays: set them longer than the wait to see the pictures.
)";

// $HOME, or the home folder of the user the process runs as.
std::string HomeFolder(const Environment& env) {
    // An empty HOME counts as unset, and the password database is asked instead, for the real user
    // id. The result is empty when both fail, which the caller has to check.
    if (const auto home = env("HOME"); home && !home->empty()) return *home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

}  // namespace

std::string_view ProgramVersion() { return ORVAK_VERSION; }

std::optional<int> AnswerOwnSwitch(const std::vector<std::string>& args, const Environment& env,
                                   std::ostream& out, std::ostream& err) {
    // Tested before the size check below because its operand is optional. {--enable-watch, 15} is
    // passed on with both elements, while a third argument fails both tests and ends as nullopt.
    if (!args.empty() && args[0] == "--enable-watch" && args.size() <= 2)
        return EnableWatch(args, env, out, err);
    // No arguments, or --help with a second one, end here; past this line args[0] exists.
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
        const std::string home = HomeFolder(env);
        // Without this test the path below would become /.xscreensaver, in the root folder.
        if (home.empty()) {
            err << "orvak-screensaver: no home folder, so no ~/.xscreensaver to add to\n";
            return 1;
        }
        const ListResult result = AddToXScreenSaver(home + "/.xscreensaver");
        // Only Failed counts as an error; any other edit result is reported on out with code 0.
        if (result.edit == ListEdit::Failed) {
            err << "orvak-screensaver: " << result.message << "\n";
            return 1;
        }
        out << result.message << "\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace orvak::qt
