// The watcher: `--watch` runs in the user's session and starts the show (`/s`, a child process
// of its own) on every monitor once the session has rested for the wait; `--enable-watch
// [MINUTES]` and `--disable-watch` put it into the session's autostart and take it out.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/watch_autostart.h"
#include "platform/qt/environment.h"

namespace orvak::qt {

// The autostart entry that starts `program --watch` with the session.
inline constexpr std::string_view kWatchMarker = "X-Orvak-Screensaver-Watch";
watch_autostart::AutostartEntry WatchAutostartEntry(const std::string& program);

// Where a running watcher holds its lock, with its pid inside: $XDG_RUNTIME_DIR, or /tmp
// with the user's id in the name.
std::string WatchLockPath(const Environment& env);
// The pid of the watcher that holds the lock, nullopt when none runs.
std::optional<int> RunningWatcher(const std::string& lock_path);

// --watch. Returns when the session ends or the process gets SIGTERM or SIGINT.
int RunWatch(int argc, char** argv);

// --enable-watch [MINUTES] (`args` is the whole command line) and --disable-watch: what they
// did on `out`, what failed on `err`; the exit code.
int EnableWatch(const std::vector<std::string>& args, const Environment& env, std::ostream& out,
                std::ostream& err);
int DisableWatch(const Environment& env, std::ostream& out, std::ostream& err);

}  // namespace orvak::qt
