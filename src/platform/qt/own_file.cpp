/*
 * Reads, replaces and locks the user's files, mostly by a name relative to an open folder
 * descriptor. What was opened is checked with fstat on the descriptor, so the answer is about the
 * file in hand even if its name changes meanwhile. A replacement is written whole under a random
 * temporary name beside the target, then renamed over it. A private lock goes from its path to the
 * parent folders, to a checked folder descriptor, to the lock file inside. Callers read the cause
 * of many failures from errno, so some steps save or set it.
 */
#include "platform/qt/own_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <random>

#include "platform/text.h"

namespace orvak::qt {

namespace {

constexpr std::size_t kTempDigits = 16;
constexpr std::string_view kTempEnd = ".tmp";

// Sixteen digits of four bits use up one 64-bit draw, lowest bits first: a draw ending in hex 3a
// gives digits that start with "a3".
std::string RandomDigits(std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < kTempDigits; ++i, bits >>= 4) digits += kHex[bits & 0xF];
    return digits;
}

// The name "notes" gives ".notes.", sixteen digits and ".tmp". IsTempFileOf looks for this same
// shape, so the two must change together.
std::string TempName(std::string_view name, std::mt19937_64& random) {
    return "." + std::string(name) + "." + RandomDigits(random) + std::string(kTempEnd);
}

// A write may take only part of the bytes, so the rest is offered again. A write that takes
// nothing sets no error, so EIO is put there for the caller.
bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

OwnFileRead ReadOwnFile(int dir_fd, const std::string& name, std::size_t largest,
                        bool follow_link) {
    OwnFileRead file;
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the check of
    // its type below then gives NotPlain.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (follow_link ? 0 : O_NOFOLLOW);
    const UniqueFd fd(::openat(dir_fd, name.c_str(), flags));
    if (!fd) {
        file.error = errno;
        if (errno == ENOENT) {
            file.state = OwnFileRead::State::Absent;
        } else if (errno == ELOOP && !follow_link) {
            // ELOOP is how O_NOFOLLOW reports a link, so info is filled from the link itself, not
            // from its target.
            file.state = OwnFileRead::State::NotPlain;
            ::fstatat(dir_fd, name.c_str(), &file.info, AT_SYMLINK_NOFOLLOW);
        } else if (::fstatat(dir_fd, name.c_str(), &file.info,
                             follow_link ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
                   !S_ISREG(file.info.st_mode)) {
            // What cannot be opened at all: a socket (ENXIO), a device without its driver.
            file.state = OwnFileRead::State::NotPlain;
        } else {
            file.state = OwnFileRead::State::Unreadable;
        }
        return file;
    }
    if (::fstat(fd.get(), &file.info) != 0) {
        file.error = errno;
        file.state = OwnFileRead::State::Unreadable;
        return file;
    }
    if (!S_ISREG(file.info.st_mode)) {
        file.state = OwnFileRead::State::NotPlain;
        return file;
    }
    // Checked before the reserve, so the size asked for there stays within the limit. A file of
    // exactly `largest` bytes is still read.
    if (static_cast<std::uintmax_t>(file.info.st_size) > largest) {
        file.state = OwnFileRead::State::TooLarge;
        return file;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(file.info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            file.error = errno;
            file.state = OwnFileRead::State::Unreadable;
            return file;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read.
        if (text.size() > largest) {
            file.state = OwnFileRead::State::TooLarge;
            return file;
        }
    }
    file.state = OwnFileRead::State::Read;
    file.text = std::move(text);
    return file;
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a link";
    return "no plain file";
}

UniqueFd OpenFolder(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", so the result can be opened as a
// folder in each case.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash, npos + 1 wraps to 0 and the whole path is the name; a path that ends in a slash
// gives an empty name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A rename onto a link would replace the link, not the file it leads to. A path that is no link,
// or is missing, comes back as given; a link that cannot be resolved, such as a dangling one,
// gives nothing.
std::optional<std::string> LinkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

// A rename needs write permission on the folder, not on the file, so a read-only file would be
// replaced unless it is asked about here. Empty means nothing stands in the way.
std::string WhyNotReplaceable(const struct stat& info) {
    if (info.st_uid != ::geteuid()) return "it belongs to another user";
    if ((info.st_mode & S_IWUSR) == 0) return "it is read-only";
    return {};
}

bool IsTempFileOf(std::string_view entry, std::string_view name) {
    if (!entry.starts_with('.')) return false;
    entry.remove_prefix(1);
    if (!entry.starts_with(name)) return false;
    entry.remove_prefix(name.size());
    // For "notes", 21 characters must be left after ".notes": a dot, 16 digits and ".tmp". The
    // exact length keeps out temporary files of longer names such as "notes.old".
    if (entry.size() != 1 + kTempDigits + kTempEnd.size() || entry.front() != '.' ||
        !entry.ends_with(kTempEnd))
        return false;
    for (char c : entry.substr(1, kTempDigits))
        if (!text::IsDigit(c) && !(c >= 'a' && c <= 'f')) return false;
    return true;
}

bool ReplaceFileAt(int dir_fd, const std::string& name, std::string_view text,
                   std::optional<mode_t> mode) {
    std::mt19937_64 random(std::random_device{}());
    std::string temp;
    UniqueFd fd;
    for (int attempt = 0; attempt < 8 && !fd; ++attempt) {
        temp = TempName(name, random);
        // O_EXCL makes sure the file is new; a name already taken costs one of the eight attempts.
        // With a mode given, the file starts as 0600 and gets its final mode before any text goes
        // in; otherwise the umask trims 0666.
        fd.Reset(::openat(dir_fd, temp.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          mode ? 0600 : 0666));
        if (!fd && errno != EEXIST) return false;
    }
    if (!fd) return false;
    // The order matters: the data is synced and the close checked before the rename, so the name
    // keeps its old content until the new is complete.
    const bool written = (!mode || ::fchmod(fd.get(), *mode) == 0) && WriteFully(fd.get(), text) &&
                         ::fsync(fd.get()) == 0 && fd.Close() &&
                         ::renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) == 0;
    if (!written) {
        // unlinkat may change errno, and the caller needs the cause of the first failure.
        const int error = errno;
        ::unlinkat(dir_fd, temp.c_str(), 0);
        errno = error;
        return false;
    }
    // The rename is made lasting with the folder; the new file is in place either way.
    ::fsync(dir_fd);
    return true;
}

// With only "/a" there, "/a/b/c" first makes "/a/b" by recursion, then "c". A folder that another
// process makes in between counts as success, as does a link to a folder.
bool MakeFolders(const std::string& path, mode_t mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (errno != ENOENT) return false;
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), mode))
        return false;
    if (::mkdir(path.c_str(), mode) == 0) return true;
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

UniqueFd OpenPrivateFolder(int dir_fd, const std::string& name) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;
    UniqueFd fd(::openat(dir_fd, name.c_str(), kFlags));
    // Another process may make it at the same moment.
    if (!fd && errno == ENOENT && (::mkdirat(dir_fd, name.c_str(), 0700) == 0 || errno == EEXIST))
        fd.Reset(::openat(dir_fd, name.c_str(), kFlags));
    if (!fd) return fd;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        // A folder already there is refused, not repaired: 0750 & 077 leaves 050, so it fails,
        // while 0700 leaves 0. EPERM is set after Reset, whose close could change errno, and tells
        // OpenOwnFolder of this refusal.
        fd.Reset();
    } else if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        fd.Reset();
        errno = EPERM;
    }
    return fd;
}

// What holds the name but is not a private folder is renamed aside, not deleted, and a new folder
// is made in its place. "cache" moves to ".cache.", sixteen digits and ".planted". Other errors,
// and a failed rename, give an empty descriptor.
UniqueFd OpenOwnFolder(int dir_fd, const std::string& name) {
    UniqueFd fd = OpenPrivateFolder(dir_fd, name);
    if (fd || (errno != EPERM && errno != ELOOP && errno != ENOTDIR)) return fd;
    std::mt19937_64 random(std::random_device{}());
    const std::string planted =
        (name.starts_with('.') ? "" : ".") + name + "." + RandomDigits(random) + ".planted";
    if (::renameat(dir_fd, name.c_str(), dir_fd, planted.c_str()) != 0) return fd;
    return OpenPrivateFolder(dir_fd, name);
}

UniqueFd OpenLockFile(int dir_fd, const std::string& name) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    const auto is_lock = [](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
               (st.st_mode & 077) == 0;
    };
    UniqueFd fd(::openat(dir_fd, name.c_str(), kFlags, 0600));
    if (fd && is_lock(fd.get())) return fd;
    // These errors can mean a link, a file this user may not open, or a socket, each of which can
    // be unlinked and made anew. Other errors end the attempt.
    if (!fd && errno != ELOOP && errno != EACCES && errno != ENXIO) return fd;
    // Not a lock file of this user's alone: made again, for this user alone (or by another
    // process of the user at the same moment).
    fd.Reset();
    if (::unlinkat(dir_fd, name.c_str(), 0) != 0 && errno != ENOENT) return fd;
    // O_EXCL accepts only a file made by this call. If another process was faster, its file is
    // opened instead and must pass is_lock too.
    fd.Reset(::openat(dir_fd, name.c_str(), kFlags | O_EXCL, 0600));
    if (!fd && errno == EEXIST) fd.Reset(::openat(dir_fd, name.c_str(), kFlags, 0600));
    if (fd && !is_lock(fd.get())) {
        fd.Reset();
        errno = EPERM;
    }
    return fd;
}

// Takes only an absolute path with a folder below the root. For "/r/u/x.lock", "/r" is made if
// missing, "/r/u" must be private, and "x.lock" is opened in it. The folder's descriptor closes on
// return; the lock's stays with the caller.
UniqueFd OpenPrivateLock(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == 0) return UniqueFd();
    const std::string folder = path.substr(0, slash);
    const std::size_t above = folder.rfind('/');
    if (above > 0 && !MakeFolders(folder.substr(0, above), 0700)) return UniqueFd();
    const UniqueFd dir = OpenPrivateFolder(AT_FDCWD, folder);
    if (!dir) return UniqueFd();
    return OpenLockFile(dir.get(), path.substr(slash + 1));
}

}  // namespace orvak::qt
