// The watcher: `--watch` runs in the user's session and starts the show (`/s`, a child process
// of its own) on every monitor once the session has rested for the wait; `--enable-watch
// [MINUTES]` and `--disable-watch` put it into the session's autostart and take it out.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "linux_program/autostart.h"
#include "platform/qt/environment.h"

namespace orvak::linux_program {

// The autostart entry that starts `program --watch` with the session.
inline constexpr std::string_view kWatchMarker = "X-Orvak-Screensaver-Watch";
AutostartEntry WatchAutostartEntry(const std::string& program);

// --watch (its lock: watch_lock.h). Returns when the session ends or the process gets SIGTERM,
// SIGINT or SIGHUP, having ended its show.
int RunWatch(int argc, char** argv);

// --enable-watch [MINUTES] (`args` is the whole command line) and --disable-watch: what they
// did on `out` (--enable-watch: also the wait in effect, as the watcher it started says it),
// what failed on `err`; the exit code.
int EnableWatch(const std::vector<std::string>& args, const qt::Environment& env, std::ostream& out,
                std::ostream& err);
int DisableWatch(const qt::Environment& env, std::ostream& out, std::ostream& err);

}  // namespace orvak::linux_program
