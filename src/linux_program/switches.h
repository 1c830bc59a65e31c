// The Linux program's own switches, answered on the terminal before any window opens.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/environment.h"

namespace orvak::linux_program {

// The program's version as the About box shows it ("1.0.3").
std::string_view ProgramVersion();

// argv[1..] when it is one of the switches below; otherwise nullopt, and the program goes on
// to its run modes (where a switch it does not know gets the program's message box):
//   --help                 what the program takes, on `out`; 0
//   --version              "orvak-screensaver 1.0.3" on `out`; 0
//   --add-to-xscreensaver  puts the program into the X screen saver daemon's list in
//                          $HOME/.xscreensaver (xscreensaver_list.h) and, unless a folder the
//                          session reads (autostart.h) has an entry starting the daemon, writes
//                          one of ours into the user's autostart folder; says what it did, on
//                          `out`; 0, or on `err` and 1 when it could not
//   --remove-from-xscreensaver  takes the line out of $HOME/.xscreensaver again, and the
//                          daemon's autostart entry when it is ours; the same outputs
//   --enable-watch [MINUTES], --disable-watch
//                          the watcher in the session's autostart (watch.h)
std::optional<int> AnswerOwnSwitch(const std::vector<std::string>& args, const qt::Environment& env,
                                   std::ostream& out, std::ostream& err);

// When Qt has no display to open (neither DISPLAY nor WAYLAND_DISPLAY named, no Qt platform
// chosen by QT_QPA_PLATFORM or -platform), what the program says instead of opening a window,
// on `err`: the program's own message for a command line it does not know, otherwise that there
// is no display; 1. nullopt when there is a display to try.
std::optional<int> AnswerWithoutDisplay(const std::vector<std::string>& args,
                                        const qt::Environment& env, std::ostream& err);

// When a display is named but no Qt platform can start on it (`problem` says why: its plugin is
// not installed, the display cannot be reached), the same on `err`: the program's message for
// a command line it does not know, otherwise the problem; 1.
int AnswerWithoutWindow(const std::vector<std::string>& args, const qt::Environment& env,
                        const std::string& problem, std::ostream& err);

}  // namespace orvak::linux_program
