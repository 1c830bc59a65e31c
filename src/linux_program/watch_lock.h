// The lock that keeps one watcher to a session, with the running watcher's pid and the wait it
// keeps written in it.
#pragma once

#include <optional>
#include <string>

#include "platform/qt/environment.h"
#include "platform/qt/media/unique_fd.h"

namespace orvak::linux_program {

// Where the lock lies: $XDG_RUNTIME_DIR/orvak-screensaver-watch.lock where the runtime folder
// is the user's alone (as the session makes it: owned by the user, mode 0700); otherwise
// ${XDG_CACHE_HOME:-$HOME/.cache}/orvak-screensaver/watch-<host name>.lock, in a folder of the
// user's alone, made (mode 0700) when missing. A lock in a folder that others may use could be
// made and held by another user, and the watcher would never start.
struct WatchLockPlace {
    std::string path;     // empty when there is none
    std::string note;     // why the runtime folder was passed over; empty when it was not
    std::string problem;  // when there is no path: what is wrong, and how to mend it
};
WatchLockPlace FindWatchLock(const qt::Environment& env);

// What holds the lock: nobody, or a watcher with its pid (0 while it starts and has not written
// it yet) and the line it said first (the wait in effect, empty until written).
struct RunningWatch {
    int pid = 0;
    std::string said;
};
std::optional<RunningWatch> RunningWatcher(const std::string& lock_path);

// The lock of a watcher that runs.
class WatchLock {
public:
    enum class Taken { Yes, Held, Unusable };
    explicit WatchLock(const std::string& path);
    // Yes: it is this process's now. Held: another process holds it. Unusable: the file cannot
    // be had (errno says why).
    Taken Take();
    // The pid and the first line of the watcher, for --enable-watch and --disable-watch.
    void Write(const std::string& said);

private:
    qt::UniqueFd fd_;
    int error_ = 0;
};

}  // namespace orvak::linux_program
