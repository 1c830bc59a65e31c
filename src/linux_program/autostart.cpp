#include "linux_program/autostart.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "platform/qt/own_file.h"

namespace orvak::linux_program {

namespace {

// The largest autostart entry read: an entry is a few hundred bytes.
constexpr std::size_t kLargest = std::size_t{1} << 20;

constexpr std::string_view kExtension = ".desktop";

bool IsReserved(char c) {
    return std::string_view(" \t\n\r\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// The escapes of a desktop entry's string values.
std::optional<std::string> EscapedValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
                out += c;
        }
    }
    return out;
}

std::string UnescapedValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (const char next = text[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += next;
        }
    }
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool ValidName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

bool ValidMarker(std::string_view marker) {
    return marker.size() > 2 && marker.starts_with("X-") &&
           std::all_of(marker.begin(), marker.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-';
           });
}

// The keys of the file's [Desktop Entry] group, in the order written (the first of a key wins).
std::vector<std::pair<std::string, std::string>> EntryKeys(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> keys;
    bool in_entry = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            in_entry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!in_entry || equals == std::string_view::npos) continue;
        keys.emplace_back(std::string(Trim(line.substr(0, equals))),
                          std::string(Trim(line.substr(equals + 1))));
    }
    return keys;
}

std::optional<std::string> KeyOf(const std::vector<std::pair<std::string, std::string>>& keys,
                                 std::string_view key) {
    for (const auto& [name, value] : keys)
        if (name == key) return value;
    return std::nullopt;
}

bool Marked(std::string_view text, const std::string& marker) {
    return KeyOf(EntryKeys(text), marker) == "true";
}

// The .desktop files of `folder`, in name order.
std::vector<std::string> DesktopFiles(const std::string& folder) {
    std::vector<std::string> names;
    const qt::UniqueDir dir(::opendir(folder.c_str()));
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() > kExtension.size() && name.ends_with(kExtension) && name.front() != '.')
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

AutostartResult Result(AutostartChange change, std::string path, std::string problem = {}) {
    return {change, std::move(path), std::move(problem)};
}

// What keeps the program from writing over or removing the file `old` read at `path`: no plain
// file of an entry's size, or another program's entry (NotOurs), or a read that failed (Failed);
// nullopt when there is none or it carries `marker`.
std::optional<AutostartResult> NotOursToTouch(const qt::OwnFileRead& old, const std::string& path,
                                              const std::string& marker) {
    switch (old.state) {
        case qt::OwnFileRead::State::Absent: return std::nullopt;
        case qt::OwnFileRead::State::NotPlain:
            return Result(AutostartChange::NotOurs, path, "it is " + qt::KindOf(old.info.st_mode));
        case qt::OwnFileRead::State::TooLarge:
            return Result(AutostartChange::NotOurs, path, "it is too large for an entry");
        case qt::OwnFileRead::State::Unreadable:
            return Result(AutostartChange::Failed, path, std::strerror(old.error));
        case qt::OwnFileRead::State::Read:
            if (!Marked(old.text, marker))
                return Result(AutostartChange::NotOurs, path, "it is another program's entry");
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DesktopExec(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return std::nullopt;
    std::string line;
    for (const std::string& arg : argv) {
        const bool quote = arg.empty() || std::any_of(arg.begin(), arg.end(), IsReserved);
        std::string word;
        if (quote) word += '"';
        for (const char c : arg) {
            if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) word += '\\';
            word += c;
            if (c == '%') word += '%';
        }
        if (quote) word += '"';
        const auto escaped = EscapedValue(word);
        if (!escaped) return std::nullopt;
        if (!line.empty()) line += ' ';
        line += *escaped;
    }
    return line;
}

std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view value) {
    const std::string text = UnescapedValue(value);
    std::vector<std::string> words;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) break;
        std::string word;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < text.size() &&
                    std::string_view("\"`$\\").find(text[i]) != std::string_view::npos)
                    word += text[i++];
                else if (c == '%' && i < text.size() && text[i] == '%')
                    word += text[i++];
                else
                    word += c;
            }
            if (!closed) return std::nullopt;
            if (i < text.size() && text[i] != ' ') return std::nullopt;
        } else {
            while (i < text.size() && text[i] != ' ') {
                const char c = text[i++];
                if (c == '%' && i < text.size() && text[i] == '%') ++i;
                word += c;
            }
        }
        words.push_back(std::move(word));
    }
    if (words.empty()) return std::nullopt;
    return words;
}

std::optional<std::string> AutostartText(const AutostartEntry& entry) {
    const auto exec = DesktopExec(entry.exec);
    const auto title = EscapedValue(entry.title);
    const auto comment = EscapedValue(entry.comment);
    const auto try_exec = entry.exec.empty() ? std::nullopt : EscapedValue(entry.exec.front());
    if (!exec || !title || !comment || !try_exec || !ValidMarker(entry.marker)) return std::nullopt;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + *title + "\n";
    if (!comment->empty()) text += "Comment=" + *comment + "\n";
    text += "TryExec=" + *try_exec + "\nExec=" + *exec + "\nNoDisplay=true\n" + entry.marker +
            "=true\n";
    return text;
}

std::string UserAutostartFolder(const qt::Environment& env) {
    const auto xdg = env("XDG_CONFIG_HOME");
    const auto home = env("HOME");
    if (!(xdg && xdg->starts_with('/')) && !(home && home->starts_with('/'))) return {};
    return qt::ConfigHome(env) + "/autostart";
}

std::vector<std::string> AutostartFolders(const qt::Environment& env) {
    std::vector<std::string> folders;
    const auto add = [&folders](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    if (std::string user = UserAutostartFolder(env); !user.empty()) add(std::move(user));
    const std::string all = env("XDG_CONFIG_DIRS").value_or("");
    std::string_view dirs = all;
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
        std::string_view folder = dir;
        while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
        if (folder.starts_with('/')) add(std::string(folder) + "/autostart");
    }
    if (all.empty()) add("/etc/xdg/autostart");
    return folders;
}

std::vector<FoundAutostart> SessionAutostart(const std::vector<std::string>& folders) {
    std::vector<FoundAutostart> found;
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        for (const std::string& name : DesktopFiles(folder)) {
            if (!seen.insert(name).second) continue;
            const std::string path = folder + "/" + name;
            const qt::OwnFileRead read = qt::ReadOwnFile(AT_FDCWD, path, kLargest, true);
            if (read.state != qt::OwnFileRead::State::Read) continue;
            const auto keys = EntryKeys(read.text);
            FoundAutostart entry;
            entry.path = path;
            if (const auto exec = KeyOf(keys, "Exec"))
                entry.exec = ParseDesktopExec(*exec).value_or(std::vector<std::string>{});
            entry.hidden = KeyOf(keys, "Hidden") == "true" ||
                           KeyOf(keys, "X-GNOME-Autostart-enabled") == "false";
            found.push_back(std::move(entry));
        }
    }
    return found;
}

AutostartResult WriteAutostart(const std::string& folder, const AutostartEntry& entry) {
    const std::string file = entry.name + std::string(kExtension);
    const std::string path = folder + "/" + file;
    const auto text = AutostartText(entry);
    if (!ValidName(entry.name) || !text)
        return Result(AutostartChange::Failed, path, "the entry cannot be written as a file");
    if (!qt::MakeFolders(folder, 0700))
        return Result(AutostartChange::Failed, path, std::strerror(errno));
    const qt::UniqueFd dir = qt::OpenFolder(folder);
    if (!dir) return Result(AutostartChange::Failed, path, std::strerror(errno));
    const qt::OwnFileRead old = qt::ReadOwnFile(dir.get(), file, kLargest, false);
    if (auto refused = NotOursToTouch(old, path, entry.marker)) return *refused;
    if (old.state == qt::OwnFileRead::State::Read && old.text == *text)
        return Result(AutostartChange::Unchanged, path);
    if (!qt::ReplaceFileAt(dir.get(), file, *text, std::nullopt))
        return Result(AutostartChange::Failed, path, std::strerror(errno));
    return Result(AutostartChange::Written, path);
}

AutostartResult RemoveAutostart(const std::string& folder, const std::string& name,
                                const std::string& marker) {
    const std::string file = name + std::string(kExtension);
    const std::string path = folder + "/" + file;
    if (!ValidName(name) || !ValidMarker(marker))
        return Result(AutostartChange::Failed, path, "no entry of that name can be ours");
    const qt::UniqueFd dir = qt::OpenFolder(folder);
    if (!dir) {
        if (errno == ENOENT) return Result(AutostartChange::Absent, path);
        return Result(AutostartChange::Failed, path, std::strerror(errno));
    }
    const qt::OwnFileRead old = qt::ReadOwnFile(dir.get(), file, kLargest, false);
    if (old.state == qt::OwnFileRead::State::Absent) return Result(AutostartChange::Absent, path);
    if (auto refused = NotOursToTouch(old, path, marker)) return *refused;
    if (::unlinkat(dir.get(), file.c_str(), 0) != 0)
        return Result(AutostartChange::Failed, path, std::strerror(errno));
    return Result(AutostartChange::Removed, path);
}

}  // namespace orvak::linux_program
