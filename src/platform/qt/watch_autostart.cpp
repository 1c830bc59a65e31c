/*
 * Builds the text of a desktop entry, puts it into the autostart folder and takes it out again.
 * Writing renders the entry first, then makes and opens the folder, and does the rest relative to
 * that open folder, ending in a rename over the old entry. Removing opens the folder the same way
 * and deletes the file only when it finds the marker line that rendering put there. The marker key
 * must therefore be the same in both calls.
 */
#include "platform/qt/watch_autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace orvak::qt::watch_autostart {

namespace {

// An open folder, reached without following a symbolic link at its last step.
class FolderFd {
public:
    explicit FolderFd(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~FolderFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string ErrorText(const std::string& what) { return what + ": " + std::strerror(errno); }

// mkdir -p, new folders for the user only.
bool MakeFolders(const std::string& path) {
    // Makes each leading part in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the
    // leading slash. EEXIST also comes back for a plain file in the way, which the later open with
    // O_DIRECTORY refuses.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A string value of a desktop entry (Name, Comment) on one line.
std::string OneLine(std::string_view text) {
    std::string out;
    // Line feeds become spaces, so a value cannot begin a key line of its own. The cast matters
    // where char is signed: UTF-8 bytes from 0x80 up would be negative and be replaced too.
    for (const char c : text) out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    return out;
}

}  // namespace

std::string AutostartFolder(const Environment& env) { return ConfigHome(env) + "/autostart"; }

std::optional<std::string> QuoteExecArgument(std::string_view argument) {
    if (argument.empty()) return std::nullopt;
    bool reserved = false;
    for (const char c : argument) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return std::nullopt;
        // strchr would also match a NUL byte, its string's own end, but the check above has
        // already returned for that.
        if (std::strchr(" \t\"'\\><~|&;$*?#()`", c)) reserved = true;
    }
    std::string quoted;
    if (reserved) {
        quoted += '"';
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    } else {
        quoted = argument;
    }
    // The value of a string key: \ is written \\, and % starts a field code unless doubled.
    std::string value;
    // This second pass runs over the quotes' own backslashes as well: the argument /opt/a$b is
    // first quoted as "/opt/a\$b" and is then written "/opt/a\\$b". A % alone does not call for
    // quotes; 50% becomes 50%%.
    for (const char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

std::optional<std::string> RenderAutostart(const AutostartEntry& entry) {
    std::string exec;
    for (const std::string& argument : entry.exec) {
        const auto quoted = QuoteExecArgument(argument);
        // One argument that cannot be written gives up the whole entry, rather than leaving a
        // command with a part missing.
        if (!quoted) return std::nullopt;
        if (!exec.empty()) exec += ' ';
        exec += *quoted;
    }
    if (exec.empty()) return std::nullopt;
    return "[Desktop Entry]\nType=Application\nName=" + OneLine(entry.name) +
           "\nComment=" + OneLine(entry.comment) + "\nExec=" + exec +
           "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n" + entry.marker_key +
           "=true\n";
}

std::string WriteAutostart(const std::string& folder, const AutostartEntry& entry) {
    // Rendered before the disk is touched, so an entry that cannot be written leaves no new folder
    // behind.
    const auto text = RenderAutostart(entry);
    if (!text) return "the program's path cannot be written into an autostart entry";
    if (!MakeFolders(folder)) return ErrorText("cannot make " + folder);
    const FolderFd dir(folder);
    if (dir.get() < 0) return ErrorText("cannot open the folder " + folder);
    std::random_device random;
    std::string temp;
    int fd = -1;
    // A taken name gets a new random number, up to 16 tries; another error leaves the loop with
    // errno still set for the message. The name ends in .tmp, so it is no .desktop file while it
    // is being written.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = "." + entry.file_name + "." + std::to_string(random()) + ".tmp";
        fd = ::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return ErrorText("cannot write in " + folder);
    const bool written = WriteWhole(fd, *text) && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    // The rename is tried only after a full write and flush. When either fails, the old entry
    // stays as it was and the temporary file is removed.
    if (!written || ::renameat(dir.get(), temp.c_str(), dir.get(), entry.file_name.c_str()) != 0) {
        if (written) errno = saved;
        const std::string error = ErrorText("cannot write " + folder + "/" + entry.file_name);
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return error;
    }
    ::fsync(dir.get());
    return {};
}

AutostartRemoval RemoveAutostart(const std::string& folder, std::string_view file_name,
                                 std::string_view marker_key) {
    const FolderFd dir(folder);
    // A missing folder means there is no entry to remove; a folder that is itself a link fails to
    // open and counts as Failed.
    if (dir.get() < 0) return errno == ENOENT ? AutostartRemoval::Absent : AutostartRemoval::Failed;
    const std::string name(file_name);
    struct stat info {};
    if (::fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? AutostartRemoval::Absent : AutostartRemoval::Failed;
    // Anything above 65536 bytes is taken for someone else's file without being read.
    if (!S_ISREG(info.st_mode) || info.st_size > 64 * 1024) return AutostartRemoval::NotOurs;
    const int fd = ::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return AutostartRemoval::Failed;
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    const ssize_t n = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (n < 0) return AutostartRemoval::Failed;
    text.resize(static_cast<std::size_t>(n));
    const std::string marker = "\n" + std::string(marker_key) + "=true\n";
    // The added line feeds let the marker match on the first line, or on a last line without a
    // line end. It must fill its line: a "#" before the key or a blank after "true" makes the file
    // NotOurs.
    if (("\n" + text + "\n").find(marker) == std::string::npos) return AutostartRemoval::NotOurs;
    if (::unlinkat(dir.get(), name.c_str(), 0) != 0) return AutostartRemoval::Failed;
    return AutostartRemoval::Removed;
}

}  // namespace orvak::qt::watch_autostart
