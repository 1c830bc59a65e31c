// The Linux program's own switches, answered on the terminal before any window opens.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/environment.h"

namespace orvak::qt {

// The program's version as the About box shows it ("1.0.3").
std::string_view ProgramVersion();

// argv[1..] when it is one of the switches below; otherwise nullopt, and the program goes on
// to its run modes (where a switch it does not know gets the program's message box):
//   --help                 what the program takes, on `out`; 0
//   --version              "orvak-screensaver 1.0.3" on `out`; 0
//   --add-to-xscreensaver  puts the program into the X screen saver daemon's list in
//                          $HOME/.xscreensaver (xscreensaver_list.h) and says what it did, on
//                          `out`; 0, or on `err` and 1 when it could not
//   --enable-watch [MINUTES], --disable-watch
//                          the watcher in the session's autostart (watch.h)
std::optional<int> AnswerOwnSwitch(const std::vector<std::string>& args, const Environment& env,
                                   std::ostream& out, std::ostream& err);

}  // namespace orvak::qt
