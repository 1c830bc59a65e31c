#include "platform/qt/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "platform/qt/text.h"
#include "platform/text.h"

namespace orvak::qt {

namespace {

constexpr const char* kFileName = "settings.ini";
// Larger than any settings file that a person keeps: one this large is read as unreadable.
constexpr std::size_t kLargestFile = std::size_t{64} << 20;
// How long a save waits for another process's save to end before it refuses to go on.
constexpr int kLockTries = 300;
constexpr auto kLockPause = std::chrono::milliseconds(10);
// A save's temporary file: "." + the file's name + "." + 16 hexadecimal digits + ".tmp".
constexpr std::size_t kTempDigits = 16;
constexpr std::string_view kTempEnd = ".tmp";

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes the descriptor and tells whether the close reported no error.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The stored file: absent, read, or there but unreadable.
struct StoredFile {
    enum class State { Absent, Read, Unreadable };
    State state = State::Absent;
    std::string text;
    mode_t mode = 0;  // Read: its permission bits
};

StoredFile LoadFile(int dir_fd, const std::string& name) {
    StoredFile file;
    // Not blocking, so that a pipe by that name cannot stall the program.
    Fd fd(::openat(dir_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        file.state = errno == ENOENT ? StoredFile::State::Absent : StoredFile::State::Unreadable;
        return file;
    }
    file.state = StoredFile::State::Unreadable;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kLargestFile)
        return file;
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return file;
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kLargestFile) return file;
    }
    file.state = StoredFile::State::Read;
    file.text = std::move(text);
    file.mode = st.st_mode & 07777;
    return file;
}

StoredFile LoadFile(const std::string& path) { return LoadFile(AT_FDCWD, path); }

bool IsTempName(std::string_view entry, std::string_view name) {
    if (!entry.starts_with('.')) return false;
    entry.remove_prefix(1);
    if (!entry.starts_with(name)) return false;
    entry.remove_prefix(name.size());
    if (entry.size() != 1 + kTempDigits + kTempEnd.size() || entry.front() != '.' ||
        !entry.ends_with(kTempEnd))
        return false;
    for (char c : entry.substr(1, kTempDigits))
        if (!text::IsDigit(c) && !(c >= 'a' && c <= 'f')) return false;
    return true;
}

std::string TempName(std::string_view name, std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string temp = "." + std::string(name) + ".";
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < kTempDigits; ++i, bits >>= 4) temp += kHex[bits & 0xF];
    return temp + std::string(kTempEnd);
}

// Waits its turn among the saves of every process; false when the folder cannot be locked.
bool LockFolder(int dir_fd) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (::flock(dir_fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(kLockPause);
    }
    return false;
}

// Removes the temporary files that saves cut short have left. Only a save holding the lock
// may: every save in progress holds it, so these belong to none.
void RemoveLeftovers(int dir_fd, const std::string& name) {
    const int listing = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listing));
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir.get()))
        if (IsTempName(entry->d_name, name)) ::unlinkat(dir_fd, entry->d_name, 0);
}

bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Puts `text` in place of the folder's file `name` in one step: a temporary file beside it,
// flushed to the disk, renamed over it. The file keeps the permissions of `stored` when that
// was read, else gets those a new file gets.
bool ReplaceFile(int dir_fd, const std::string& name, std::string_view text,
                 const StoredFile& stored) {
    std::mt19937_64 random(std::random_device{}());
    std::string temp;
    Fd fd;
    for (int attempt = 0; attempt < 8 && !fd; ++attempt) {
        temp = TempName(name, random);
        fd.Reset(::openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && errno != EEXIST) return false;
    }
    if (!fd) return false;
    const bool written =
        (stored.state != StoredFile::State::Read || ::fchmod(fd.get(), stored.mode) == 0) &&
        WriteFully(fd.get(), text) && ::fsync(fd.get()) == 0 && fd.Close() &&
        ::renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) == 0;
    if (!written) {
        ::unlinkat(dir_fd, temp.c_str(), 0);
        return false;
    }
    // The rename is made lasting with the folder; the new file is in place either way.
    ::fsync(dir_fd);
    return true;
}

// The file that a save rewrites: `path` itself, or the file that a symbolic link at `path`
// names. nullopt for a link that names nothing.
std::optional<std::string> FileToRewrite(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

IniLine EntryLine(std::string_view key, std::string_view value) {
    IniLine line;
    line.kind = IniLine::Kind::Entry;
    line.name = std::string(key);
    line.value = std::string(value);
    line.raw = line.name + "=" + line.value;
    return line;
}

}  // namespace

std::vector<IniLine> ParseIni(std::string_view text) {
    std::vector<IniLine> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        IniLine line;
        line.raw = std::string(raw);
        // Editors that mark a file as UTF-8 put a byte order mark before its first line.
        if (lines.empty() && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view body = text::Trim(raw);
        if (raw.find('\0') != std::string_view::npos || !IsValidUtf8(raw)) {
            line.kind = IniLine::Kind::Foreign;
        } else if (body.empty()) {
            line.kind = IniLine::Kind::Blank;
        } else if (body.front() == ';' || body.front() == '#') {
            line.kind = IniLine::Kind::Comment;
        } else if (body.front() == '[' && body.back() == ']' && body.size() >= 2) {
            line.kind = IniLine::Kind::Section;
            line.name = std::string(text::Trim(body.substr(1, body.size() - 2)));
        } else if (const std::size_t eq = body.find('=');
                   eq != std::string_view::npos && !text::Trim(body.substr(0, eq)).empty()) {
            line.kind = IniLine::Kind::Entry;
            line.name = std::string(text::Trim(body.substr(0, eq)));
            line.value = std::string(text::Trim(body.substr(eq + 1)));
        } else {
            line.kind = IniLine::Kind::Foreign;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void SetIniValue(std::vector<IniLine>& lines, std::string_view section, std::string_view key,
                 std::string_view value) {
    std::size_t section_at = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == IniLine::Kind::Section && SameIgnoringCase(lines[i].name, section)) {
            section_at = i;
            break;
        }

    if (section_at == lines.size()) {
        if (!lines.empty() && lines.back().kind != IniLine::Kind::Blank) lines.push_back(IniLine{});
        IniLine header;
        header.kind = IniLine::Kind::Section;
        header.name = std::string(section);
        header.raw = "[" + header.name + "]";
        lines.push_back(std::move(header));
        lines.push_back(EntryLine(key, value));
        return;
    }
    std::size_t end = section_at + 1;
    while (end < lines.size() && lines[end].kind != IniLine::Kind::Section) ++end;
    std::size_t found = end;
    std::size_t last_filled = section_at;
    for (std::size_t i = section_at + 1; i < end; ++i) {
        if (lines[i].kind == IniLine::Kind::Entry && found == end &&
            SameIgnoringCase(lines[i].name, key))
            found = i;
        if (lines[i].kind != IniLine::Kind::Blank) last_filled = i;
    }
    if (found != end) {
        // The key keeps the spelling it has in the file.
        lines[found] = EntryLine(lines[found].name, value);
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last_filled + 1),
                     EntryLine(key, value));
    }
}

std::string RenderIni(const std::vector<IniLine>& lines) {
    std::string text;
    for (const IniLine& line : lines) {
        text += line.raw;
        text += '\n';
    }
    return text;
}

IniSettingsStore::IniSettingsStore(std::string config_home) : home_(std::move(config_home)) {}

std::string IniSettingsStore::FileOf(std::string_view app) const {
    const QString home = QString::fromStdString(home_);
    QString folder = ToQ(app);
    if (!QFileInfo(QDir(home), folder).isDir()) {
        const QStringList names =
            QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : names)
            if (name.compare(folder, Qt::CaseInsensitive) == 0) {
                folder = name;
                break;
            }
    }
    return (home + '/' + folder + '/' + kFileName).toStdString();
}

std::string IniSettingsStore::Read(std::string_view app, std::string_view section,
                                   std::string_view key, std::string_view fallback) {
    const StoredFile file = LoadFile(FileOf(app));
    if (file.state != StoredFile::State::Read) return std::string(fallback);
    bool in_section = false;
    for (const IniLine& line : ParseIni(file.text)) {
        if (line.kind == IniLine::Kind::Section) {
            // The first section of the name holds the values; a repeated one is ignored.
            if (in_section) break;
            in_section = SameIgnoringCase(line.name, section);
        } else if (in_section && line.kind == IniLine::Kind::Entry &&
                   SameIgnoringCase(line.name, key)) {
            return line.value;
        }
    }
    return std::string(fallback);
}

bool IniSettingsStore::WriteAll(std::string_view app, std::string_view section,
                                std::span<const SettingsValue> values) {
    const std::string path = FileOf(app);
    if (!QDir().mkpath(QFileInfo(QString::fromStdString(path)).path())) return false;
    const auto target = FileToRewrite(path);
    if (!target) return false;
    const std::size_t slash = target->rfind('/');
    const std::string folder = slash == 0 ? "/" : target->substr(0, slash);
    const std::string name = target->substr(slash + 1);

    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir || !LockFolder(dir.get())) return false;
    RemoveLeftovers(dir.get(), name);

    // Read under the lock, so that what another process saved meanwhile is kept.
    const StoredFile file = LoadFile(dir.get(), name);
    if (file.state == StoredFile::State::Unreadable) return false;
    std::vector<IniLine> lines = ParseIni(file.text);
    for (const SettingsValue& v : values) SetIniValue(lines, section, v.key, v.value);
    return ReplaceFile(dir.get(), name, RenderIni(lines), file);
    // The lock ends with the folder's descriptor.
}

}  // namespace orvak::qt
