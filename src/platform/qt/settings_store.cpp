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
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "platform/qt/own_file.h"
#include "platform/qt/text.h"
#include "platform/text.h"

namespace orvak::qt {

namespace {

constexpr const char* kFileName = "settings.ini";
// Larger than any settings file that a person keeps: a larger one is read as unreadable.
constexpr std::size_t kLargestFile = std::size_t{1} << 20;
// The lock that saves take turns by: a file of its own folder in the application's folder.
constexpr const char* kLockFolder = ".lock";
constexpr const char* kLockFile = "settings.ini.lock";
// How long a save waits for another process's save to end before it refuses to go on.
constexpr int kLockTries = 300;
constexpr auto kLockPause = std::chrono::milliseconds(10);

// What a line of INI text is, its name and value pointing into it.
struct LineView {
    explicit LineView(IniLine::Kind k, std::string_view n = {}, std::string_view v = {})
        : kind(k), name(n), value(v) {}
    IniLine::Kind kind;
    std::string_view name;
    std::string_view value;
};

// `raw`: the line without its line feed; `first`: the text's first line.
LineView ReadLine(std::string_view raw, bool first) {
    using Kind = IniLine::Kind;
    // Editors that mark a file as UTF-8 put a byte order mark before its first line.
    if (first && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view body = text::Trim(raw);
    if (raw.find('\0') != std::string_view::npos || !IsValidUtf8(raw))
        return LineView(Kind::Foreign);
    if (body.empty()) return LineView(Kind::Blank);
    if (body.front() == ';' || body.front() == '#') return LineView(Kind::Comment);
    if (body.front() == '[' && body.back() == ']' && body.size() >= 2)
        return LineView(Kind::Section, text::Trim(body.substr(1, body.size() - 2)));
    if (const std::size_t eq = body.find('=');
        eq != std::string_view::npos && !text::Trim(body.substr(0, eq)).empty())
        return LineView(Kind::Entry, text::Trim(body.substr(0, eq)),
                        text::Trim(body.substr(eq + 1)));
    return LineView(Kind::Foreign);
}

// Calls `each(raw)` for every line of `text`, its line feed left out, until it gives false.
template <typename Each>
void ForEachLine(std::string_view text, Each&& each) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!each(raw)) return;
    }
}

// Waits its turn among the saves of every process; false when the lock cannot be had.
bool Lock(int fd) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(kLockPause);
    }
    return false;
}

// The lock file of the saves of the settings in `folder`, in a folder of the program's own
// there; empty, errno set, when none can be had.
UniqueFd SaveLock(const std::string& folder) {
    const UniqueFd folder_fd = OpenFolder(folder);
    const UniqueFd lock_folder =
        folder_fd ? OpenOwnFolder(folder_fd.get(), kLockFolder) : UniqueFd();
    return lock_folder ? OpenLockFile(lock_folder.get(), kLockFile) : UniqueFd();
}

// Removes the temporary files that saves cut short have left. Only a save holding the lock
// may: every save in progress holds it, so these belong to none.
void RemoveLeftovers(int dir_fd, const std::string& name) {
    const int listing = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    const UniqueDir dir(::fdopendir(listing));
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir.get()))
        if (IsTempFileOf(entry->d_name, name)) ::unlinkat(dir_fd, entry->d_name, 0);
}

}  // namespace

std::vector<IniLine> ParseIni(std::string_view text) {
    std::vector<IniLine> lines;
    ForEachLine(text, [&](std::string_view raw) {
        const LineView view = ReadLine(raw, lines.empty());
        IniLine& line = lines.emplace_back();
        line.kind = view.kind;
        line.raw = std::string(raw);
        line.name = std::string(view.name);
        line.value = std::string(view.value);
        return true;
    });
    return lines;
}

std::vector<std::optional<std::string>> FindIniValues(std::string_view text,
                                                      std::string_view section,
                                                      std::span<const std::string_view> keys) {
    std::vector<std::optional<std::string>> values(keys.size());
    bool first = true, in_section = false;
    ForEachLine(text, [&](std::string_view raw) {
        const LineView line = ReadLine(raw, std::exchange(first, false));
        if (line.kind == IniLine::Kind::Section) {
            // The first section of the name holds the values; a repeated one is ignored.
            if (in_section) return false;
            in_section = SameIgnoringCase(line.name, section);
        } else if (in_section && line.kind == IniLine::Kind::Entry) {
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (!values[i] && SameIgnoringCase(line.name, keys[i]))
                    values[i] = std::string(line.value);
        }
        return true;
    });
    return values;
}

void SetIniValue(std::string& text, std::string_view section, std::string_view key,
                 std::string_view value) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    bool first = true, in_section = false, last_blank = true;
    std::size_t insert_at = 0;  // Where a new key goes: after the section's last filled line.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const LineView line =
            ReadLine(std::string_view(text).substr(at, end - at), std::exchange(first, false));
        const std::size_t next = end + 1;
        if (in_section) {
            if (line.kind == IniLine::Kind::Section) break;
            if (line.kind == IniLine::Kind::Entry && SameIgnoringCase(line.name, key)) {
                // The key keeps the spelling it has in the file.
                std::string entry = std::string(line.name) + "=" + std::string(value);
                text.replace(at, end - at, entry);
                return;
            }
            if (line.kind != IniLine::Kind::Blank) insert_at = next;
        } else if (line.kind == IniLine::Kind::Section && SameIgnoringCase(line.name, section)) {
            in_section = true;
            insert_at = next;
        }
        last_blank = line.kind == IniLine::Kind::Blank;
        at = next;
    }
    std::string entry = std::string(key) + "=" + std::string(value) + "\n";
    if (in_section) {
        text.insert(insert_at, entry);
        return;
    }
    if (!text.empty() && !last_blank) text += '\n';
    text += "[" + std::string(section) + "]\n" + entry;
}

IniSettingsStore::IniSettingsStore(std::string config_home, Complaint complain)
    : home_(std::move(config_home)), complain_(std::move(complain)) {}

void IniSettingsStore::Tidy(const std::string& path) {
    if (!tidied_.insert(path).second) return;
    // Only while no save runs: a save in progress holds the lock and its temporary file.
    const std::string folder = FolderOf(path);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    const UniqueFd lock = SaveLock(folder);
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
    const auto target = LinkTarget(path);
    if (!target) return;
    if (const UniqueFd dir = OpenFolder(FolderOf(*target)))
        RemoveLeftovers(dir.get(), NameOf(*target));
}

bool IniSettingsStore::Refuse(const std::string& why) const {
    if (complain_) complain_("The settings were not saved: " + why + ".");
    return false;
}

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
    const SettingsValue one{key, fallback};
    return std::move(ReadAll(app, section, {&one, 1}).front());
}

std::vector<std::string> IniSettingsStore::ReadAll(
    std::string_view app, std::string_view section,
    std::span<const SettingsValue> keys_and_fallbacks) {
    std::vector<std::string_view> keys;
    for (const SettingsValue& k : keys_and_fallbacks) keys.push_back(k.key);
    std::vector<std::optional<std::string>> found(keys.size());
    const std::string path = FileOf(app);
    Tidy(path);
    const OwnFileRead file = ReadOwnFile(AT_FDCWD, path, kLargestFile, true);
    if (file.state == OwnFileRead::State::Read) found = FindIniValues(file.text, section, keys);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < keys.size(); ++i)
        texts.push_back(found[i] ? std::move(*found[i]) : std::string(keys_and_fallbacks[i].value));
    return texts;
}

bool IniSettingsStore::WriteAll(std::string_view app, std::string_view section,
                                std::span<const SettingsValue> values) {
    const std::string path = FileOf(app);
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder, 0700))
        return Refuse("the folder " + folder + " cannot be made: " + std::strerror(errno));
    const UniqueFd lock = SaveLock(folder);
    if (!lock) return Refuse("no lock can be had in " + folder + ": " + std::strerror(errno));
    if (!Lock(lock.get())) return Refuse("another save of them does not end");

    const auto target = LinkTarget(path);
    if (!target) return Refuse(path + " is a link to nothing");
    const std::string target_folder = FolderOf(*target);
    const std::string name = NameOf(*target);
    const UniqueFd dir = OpenFolder(target_folder);
    if (!dir) return Refuse("the folder " + target_folder + " cannot be opened");
    RemoveLeftovers(dir.get(), name);
    tidied_.insert(path);

    // Read under the lock, so that what another process saved meanwhile is kept.
    OwnFileRead file = ReadOwnFile(dir.get(), name, kLargestFile, false);
    std::optional<mode_t> mode;
    switch (file.state) {
        case OwnFileRead::State::Absent: break;
        case OwnFileRead::State::Read:
            if (const std::string why = WhyNotReplaceable(file.info); !why.empty())
                return Refuse(*target + " is kept as it is: " + why);
            mode = file.info.st_mode & 07777;
            break;
        case OwnFileRead::State::TooLarge:
            return Refuse(*target + " is larger than a settings file can be");
        case OwnFileRead::State::NotPlain: return Refuse(*target + " is not a plain file");
        case OwnFileRead::State::Unreadable:
            return Refuse(*target + " cannot be read: " + std::strerror(file.error));
    }
    std::string text = std::move(file.text);
    for (const SettingsValue& v : values) SetIniValue(text, section, v.key, v.value);
    if (text.size() > kLargestFile) return Refuse("they would make " + *target + " too large");
    if (!ReplaceFileAt(dir.get(), name, text, mode)) {
        if (errno == EACCES || errno == EROFS || errno == EPERM)
            return Refuse("the folder " + target_folder +
                          " cannot be written, and the file is only ever replaced whole");
        return Refuse(*target + " cannot be written: " + std::strerror(errno));
    }
    return true;
    // The lock ends with its file's descriptor.
}

}  // namespace orvak::qt
