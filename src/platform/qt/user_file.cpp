/*
 * Reads small user files and replaces them whole through plain system calls. Both readers work in
 * the same order: look at the name with a stat call, refuse what is no regular file, open it, then
 * let ReadOpened check that the opened file is the one looked at before taking its text. The stat
 * result handed from the first step to the last ties them together. Replacing goes through a
 * temporary file in the same folder, which takes the final name only after its contents are
 * flushed and closed.
 */
#include "platform/qt/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvak::qt {

namespace {

// What a name that is no regular file holds, in the words of a message.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a link";
    // Regular files do not get here: the callers test S_ISREG first.
    return "no regular file";
}

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return fd_; }
    // Closes now, for the error close reports.
    int Close() {
        // The descriptor is forgotten even when close fails, so the destructor cannot close a
        // number that may by then belong to another file.
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// The file opened at `fd` read to its end, when it is the regular file `expected` said.
UserFileRead ReadOpened(int fd, const struct stat& expected) {
    // The status starts as Failed, so the returns below that set only `problem` report a failure.
    UserFileRead result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.problem = SystemReason(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = UserFileRead::Status::NotAFile;
        result.problem = KindOf(info.st_mode);
        return result;
    }
    // Device and inode together identify a file. If the name was given to another file between the
    // look and the open, the numbers differ and nothing is read.
    if (info.st_dev != expected.st_dev || info.st_ino != expected.st_ino) {
        result.problem = "it changed while it was being opened";
        return result;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.problem = SystemReason(errno);
            // Drops the part already read, so a failed result carries no half file.
            result.text.clear();
            return result;
        }
        if (got == 0) break;
        result.text.append(buffer, static_cast<std::size_t>(got));
    }
    result.status = UserFileRead::Status::Read;
    result.owner = info.st_uid;
    // Cuts off the file type bits: 0100644 becomes 0644.
    result.mode = info.st_mode & 07777;
    return result;
}

// Looks at what `info` says before anything is opened: a FIFO or a device is never opened.
std::optional<UserFileRead> RefusedBeforeOpening(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return std::nullopt;
    UserFileRead result;
    result.status = UserFileRead::Status::NotAFile;
    result.problem = KindOf(info.st_mode);
    return result;
}

UserFileRead Missing() {
    UserFileRead result;
    result.status = UserFileRead::Status::Missing;
    return result;
}

UserFileRead FailedWith(int error) {
    UserFileRead result;
    result.problem = SystemReason(error);
    return result;
}

}  // namespace

std::string SystemReason(int error) { return std::strerror(error); }

UserFileRead ReadUserFile(const std::string& path, bool follow_link) {
    struct stat info {};
    // Without `follow_link` a link is seen as itself, and is then refused as "a link" even when it
    // names nothing.
    const int looked = follow_link ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (looked != 0) {
        // A link that names nothing is a missing file to whoever follows it.
        if (errno == ENOENT) return Missing();
        return FailedWith(errno);
    }
    if (auto refused = RefusedBeforeOpening(info)) return *refused;
    // These flags cover a name that changes after the look: O_NONBLOCK keeps the open from waiting
    // on a FIFO, O_NOCTTY keeps a terminal from becoming the controlling one, and O_NOFOLLOW makes
    // the open fail on a link.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow_link ? 0 : O_NOFOLLOW);
    FileHandle file(::open(path.c_str(), flags));
    if (file.fd() < 0) return FailedWith(errno);
    return ReadOpened(file.fd(), info);
}

UserFileRead ReadUserFileAt(int folder_fd, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return Missing();
        return FailedWith(errno);
    }
    if (auto refused = RefusedBeforeOpening(info)) return *refused;
    FileHandle file(::openat(folder_fd, name.c_str(),
                             O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (file.fd() < 0) return FailedWith(errno);
    return ReadOpened(file.fd(), info);
}

std::optional<std::string> ReplaceUserFileAt(int folder_fd, const std::string& name,
                                             const std::string& text, std::optional<mode_t> mode) {
    // A name of our own beside the file; one left by an earlier run that died is passed over.
    std::string temporary;
    int fd = -1;
    // O_EXCL lets the open succeed only when it makes the file itself. A taken name moves on to
    // the next number, as from "x.orvak-new-4321-0" to "x.orvak-new-4321-1"; another error ends
    // the search at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            name + ".orvak-new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::openat(folder_fd, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return SystemReason(errno);
    }
    if (fd < 0) return SystemReason(EEXIST);
    FileHandle file(fd);
    // The error arrives as a value, taken before unlinkat can overwrite errno.
    const auto give_up = [&](int error) -> std::optional<std::string> {
        ::unlinkat(folder_fd, temporary.c_str(), 0);
        return SystemReason(error);
    };
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(file.fd(), text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return give_up(errno);
        done += static_cast<std::size_t>(put);
    }
    // fchmod sets the bits exactly, while the 0666 given at creation is reduced by the umask.
    if (mode && ::fchmod(file.fd(), *mode) != 0) return give_up(errno);
    // Flushing must come before the rename, or a crash could leave the name on a file whose
    // contents never reached the disk.
    if (::fsync(file.fd()) != 0) return give_up(errno);
    // Some file systems report a failed write only at close, so this is checked while the old file
    // is still in place.
    if (file.Close() != 0) return give_up(errno);
    if (::renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) != 0)
        return give_up(errno);
    ::fsync(folder_fd);
    // The result of the folder's flush is not looked at: the new file already has the name by
    // then.
    return std::nullopt;
}

FolderHandle::FolderHandle(const std::string& path) {
    // A link to a folder is followed here, unlike the links to files in ReadUserFileAt.
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        problem_ = SystemReason(error_);
    }
}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace orvak::qt
