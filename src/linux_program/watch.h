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

// Where a running watcher holds its lock, with its pid inside:
// $XDG_RUNTIME_DIR/orvak-screensaver-watch.lock, or without a runtime folder
// ${XDG_CACHE_HOME:-$HOME/.cache}/orvak-screensaver/watch-<host name>.lock, in a folder of the
// user's alone (qt/own_file.h's OpenPrivateLock). Empty when neither can be named.
std::string WatchLockPath(const qt::Environment& env);
// The pid of the watcher that holds the lock, nullopt when none runs.
std::optional<int> RunningWatcher(const std::string& lock_path);

// --watch. Returns when the session ends or the process gets SIGTERM or SIGINT.
int RunWatch(int argc, char** argv);

// --enable-watch [MINUTES] (`args` is the whole command line) and --disable-watch: what they
// did on `out`, what failed on `err`; the exit code.
int EnableWatch(const std::vector<std::string>& args, const qt::Environment& env, std::ostream& out,
                std::ostream& err);
int DisableWatch(const qt::Environment& env, std::ostream& out, std::ostream& err);

}  // namespace orvak::linux_program
