// Reading and replacing a small text file of the user's own (~/.xscreensaver, an autostart
// entry) without being led astray by what lies at its name: a folder, a FIFO or a device is
// refused before anything waits on it, and a file is replaced whole, never written in place.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace orvak::qt {

struct UserFileRead {
    enum class Status {
        Read,      // `text` holds the file
        Missing,   // nothing has that name
        NotAFile,  // a folder, FIFO, socket, device (or, not following links, a link)
        Failed,    // it could not be opened or read
    } status = Status::Failed;
    std::string text;
    std::string problem;  // for NotAFile and Failed: what it is, or the system's reason
    uid_t owner = 0;
    mode_t mode = 0;  // the permission bits (07777)
};

// Reads the file at `path`; through a link only when `follow_link`. Opened non-blocking, so a
// FIFO or a device never makes it wait, and refused unless it is a regular file.
UserFileRead ReadUserFile(const std::string& path, bool follow_link);

// Reads the file `name` in the open folder `folder_fd`, never through a link.
UserFileRead ReadUserFileAt(int folder_fd, const std::string& name);

// Replaces (or makes) the file `name` in the open folder `folder_fd` with `text`: written to a
// new file beside it (never through a link), flushed to disk, then renamed over it. The new
// file has the permission bits `mode` when given, otherwise the default for a new file (0666
// less the umask). Returns the system's reason on failure, when nothing was changed.
std::optional<std::string> ReplaceUserFileAt(int folder_fd, const std::string& name,
                                             const std::string& text, std::optional<mode_t> mode);

// An open folder, closed with its owner.
class FolderHandle {
public:
    explicit FolderHandle(const std::string& path);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& problem() const { return problem_; }
    int error() const { return error_; }  // errno of the failed open

private:
    int fd_ = -1;
    int error_ = 0;
    std::string problem_;
};

// The system's text for errno `error`.
std::string SystemReason(int error);

}  // namespace orvak::qt
