/*
 * Chooses where the lock file lies, takes the lock and tells who holds it. Whether a watcher runs
 * is decided by the flock on the file and not by the file's being there; its text, the pid and the
 * wait on a line each, only describes the holder. The watcher and the commands that look for it
 * must reach the same path, so they all go through FindWatchLock.
 */
#include "linux_program/watch_lock.h"

#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/own_file.h"

namespace orvak::linux_program {

namespace {

std::string UserName(uid_t uid) {
    // A uid without an entry in the user database gives null, and the bare number is shown
    // instead.
    if (const passwd* user = ::getpwuid(uid); user && user->pw_name)
        return std::string(user->pw_name) + " (" + std::to_string(uid) + ")";
    return "user id " + std::to_string(uid);
}

std::string Mode(mode_t mode) {
    char text[8];
    // The mask drops the file type: 040755 becomes "0755". Four digits at most, so the buffer is
    // large enough.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// What keeps `folder` from being a folder of this user's alone: its kind, its mode and its
// owner, in words; nullopt when it is one, or is not there (then it is made, mode 0700).
std::optional<std::string> NotPrivate(const std::string& folder) {
    // lstat looks at a link itself, where stat would follow it and hide that it is one.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return folder + " cannot be looked at";
    }
    if (S_ISLNK(st.st_mode)) return folder + " is a link";
    if (!S_ISDIR(st.st_mode)) return folder + " is no folder";
    const bool own = st.st_uid == ::geteuid();
    // Any right of the group or of others fails: 0700 & 077 is 0, but 0750 & 077 is 050.
    if (own && (st.st_mode & 077) == 0) return std::nullopt;
    return folder + " is mode " + Mode(st.st_mode) + " and belongs to " + UserName(st.st_uid) +
           (own ? "" : ", not to you, " + UserName(::geteuid()));
}

}  // namespace

WatchLockPlace FindWatchLock(const qt::Environment& env) {
    WatchLockPlace place;
    if (const auto runtime = qt::AbsolutePathVariable(env, "XDG_RUNTIME_DIR")) {
        const auto wrong = NotPrivate(*runtime);
        struct stat st {};
        // NotPrivate also passes a folder that is missing, so stat has to confirm that this one
        // exists.
        if (!wrong && ::stat(runtime->c_str(), &st) == 0) {
            place.path = *runtime + "/orvak-screensaver-watch.lock";
            return place;
        }
        place.note = "the runtime folder XDG_RUNTIME_DIR is not yours alone (" +
                     wrong.value_or(*runtime + " is not there") + ")";
    }
    const std::string folder = qt::LockFolderWithoutRuntime(env);
    if (folder.empty()) {
        place.problem =
            "no folder of yours alone for the watcher's lock: " +
            (place.note.empty() ? std::string("XDG_RUNTIME_DIR is unset") : place.note) +
            ", and neither XDG_CACHE_HOME nor HOME names an absolute folder";
        return place;
    }
    if (const auto wrong = NotPrivate(folder)) {
        struct stat st {};
        // chmod helps only with a real folder of the user's own; for a link, another kind of file
        // or another user's folder the advice is to remove it or go elsewhere.
        const bool own =
            ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
        place.problem = "the watcher keeps its lock only in a folder no one else may use, and " +
                        *wrong + ": " +
                        (own ? "make it yours alone with chmod 700 " + folder
                             : "remove it, or set XDG_CACHE_HOME to a folder of your own");
        return place;
    }
    // The host name keeps machines that share one home folder from sharing one lock.
    place.path = folder + "/watch-" + qt::LockHostName() + ".lock";
    return place;
}

std::optional<RunningWatch> RunningWatcher(const std::string& lock_path) {
    if (lock_path.empty()) return std::nullopt;
    const qt::UniqueFd fd = qt::OpenPrivateLock(lock_path);
    if (!fd) return std::nullopt;
    // A probe: the shared lock is refused while a watcher holds its exclusive one. If granted, it
    // goes again when fd closes on return.
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) return std::nullopt;  // nobody holds it
    char text[1024] = {};
    const ssize_t n = ::pread(fd.get(), text, sizeof text - 1, 0);
    RunningWatch running;
    if (n <= 0) return running;
    const std::string content(text, static_cast<std::size_t>(n));
    // For "4321\nabc\n", end is 4 and said_end is 8, so pid is 4321 and said is the 3 characters
    // from 5 on. A second line without its newline leaves said empty, and EnableWatch asks again.
    const std::size_t end = content.find('\n');
    if (end == std::string::npos) return running;  // still being written
    running.pid = std::atoi(content.substr(0, end).c_str());
    // A negative pid would make kill address a process group; 0 stands for unknown.
    if (running.pid < 0) running.pid = 0;
    const std::size_t said_end = content.find('\n', end + 1);
    if (said_end != std::string::npos) running.said = content.substr(end + 1, said_end - end - 1);
    return running;
}

WatchLock::WatchLock(const std::string& path) {
    if (path.empty()) {
        // Kept until Take, which puts it back into errno; other calls in between may overwrite
        // errno.
        error_ = ENOENT;
        return;
    }
    fd_ = qt::OpenPrivateLock(path);
    if (!fd_) error_ = errno;
}

WatchLock::Taken WatchLock::Take() {
    if (!fd_) {
        errno = error_;
        return Taken::Unusable;
    }
    // The lock lasts as long as the descriptor is open; the kernel drops it even after a crash, so
    // a file left behind blocks nobody.
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return Taken::Yes;
    if (errno == EWOULDBLOCK) return Taken::Held;
    return Taken::Unusable;
}

void WatchLock::Write(const std::string& said) {
    const std::string text = std::to_string(::getpid()) + "\n" + said + "\n";
    // Emptied first, so that a shorter text leaves no tail of the longer one. A reader that comes
    // in between sees an empty file and reports pid 0.
    if (::ftruncate(fd_.get(), 0) == 0) [[maybe_unused]]
        const auto written = ::pwrite(fd_.get(), text.data(), text.size(), 0);
}

}  // namespace orvak::linux_program
