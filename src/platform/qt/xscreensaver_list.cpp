#include "platform/qt/xscreensaver_list.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace orvak::qt {

namespace {

namespace fs = std::filesystem;

// The file cut into lines, each with its own line end (the last one may have none), so that
// joining them gives the file back byte for byte.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A resource continues on the next line when its line ends in a backslash.
bool Continues(std::string_view line) { return WithoutLineEnd(line).ends_with('\\'); }

// True for the first line of the programs resource: "programs:" or "*programs:", blanks allowed
// before the name and the colon.
bool StartsPrograms(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos) return false;
    if (line[i] == '*') ++i;
    if (line.substr(i, 8) != "programs") return false;
    i = line.find_first_not_of(" \t", i + 8);
    return i != std::string_view::npos && line[i] == ':';
}

// The programs resource: its first and last line, or nullopt when the file has none.
struct Span {
    std::size_t first = 0, last = 0;
};
std::optional<Span> FindPrograms(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!StartsPrograms(lines[i])) continue;
        std::size_t last = i;
        while (last + 1 < lines.size() && Continues(lines[last])) ++last;
        return Span{i, last};
    }
    return std::nullopt;
}

// Whether the text holds the program's command as a word of its own.
bool NamesOurProgram(std::string_view text) {
    constexpr std::string_view kCommand = "orvak-screensaver";
    for (std::size_t at = text.find(kCommand); at != std::string_view::npos;
         at = text.find(kCommand, at + 1)) {
        const char before = at == 0 ? ' ' : text[at - 1];
        const std::size_t after_at = at + kCommand.size();
        const char after = after_at < text.size() ? text[after_at] : ' ';
        const bool starts = before == ' ' || before == '\t' || before == '/' || before == ':';
        const bool ends = after == ' ' || after == '\t' || after == '\\' || after == '\n';
        if (starts && ends) return true;
    }
    return false;
}

// The entry as a line of the programs resource, the last one (no continuation).
std::string EntryLine() { return "\t\t\t\t  " + std::string(kXScreenSaverEntry) + "\t\t    \\n\n"; }

// `last` (the last line of a programs resource) continued onto a line after it.
std::string Continued(std::string_view last) {
    const std::string_view body = WithoutLineEnd(last);
    const std::string_view trimmed = TrimRight(body);
    std::string line(body);
    // An entry ends in "\n" before the continuation; the resource's name line has none.
    if (!trimmed.ends_with("\\n") && !trimmed.ends_with(':')) line += "\\n";
    return line + "\\\n";
}

// The programs of the daemon's defaults, as lines of a user's file ("programs:" without the
// '*'), with the entry after them.
std::string ProgramsFromDefaults(std::string_view defaults) {
    const std::vector<std::string> lines = Lines(defaults);
    const auto span = FindPrograms(lines);
    std::string out;
    if (!span) return "programs:\t\\\n" + EntryLine();
    std::string first = lines[span->first];
    if (const std::size_t star = first.find('*');
        star != std::string::npos && first.find_first_not_of(" \t") == star)
        first.erase(star, 1);
    if (span->first == span->last) {
        out = Continued(first);
    } else {
        out = first;
        for (std::size_t i = span->first + 1; i < span->last; ++i) out += lines[i];
        out += Continued(lines[span->last]);
    }
    return out + EntryLine();
}

std::optional<std::string> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> WithOurEntry(const std::optional<std::string>& existing,
                                        std::string_view defaults) {
    if (!existing) {
        return "# XScreenSaver Preferences File\n"
               "# Made from the daemon's defaults by orvak-screensaver --add-to-xscreensaver.\n"
               "\n" +
               ProgramsFromDefaults(defaults);
    }
    std::vector<std::string> lines = Lines(*existing);
    const auto span = FindPrograms(lines);
    if (!span) {
        std::string out = *existing;
        if (!out.empty() && out.back() != '\n') out += '\n';
        return out + ProgramsFromDefaults(defaults);
    }
    std::string programs;
    for (std::size_t i = span->first; i <= span->last; ++i) programs += lines[i];
    if (NamesOurProgram(programs)) return std::nullopt;

    std::string out;
    for (std::size_t i = 0; i < span->last; ++i) out += lines[i];
    out += Continued(lines[span->last]);
    out += EntryLine();
    for (std::size_t i = span->last + 1; i < lines.size(); ++i) out += lines[i];
    return out;
}

ListResult AddToXScreenSaver(const std::string& config, const std::string& defaults) {
    std::error_code error;
    const bool exists = fs::exists(config, error);
    if (error) return {ListEdit::Failed, "Could not look at " + config + ": " + error.message()};
    std::optional<std::string> existing;
    if (exists) {
        existing = ReadAll(config);
        if (!existing) return {ListEdit::Failed, "Could not read " + config + "."};
    }
    const auto changed = WithOurEntry(existing, ReadAll(defaults).value_or(""));
    if (!changed) {
        return {ListEdit::AlreadyIn,
                config +
                    " already lists Orvak Screen Saver among its screen savers; nothing "
                    "was changed."};
    }

    // Through a link the file it names is replaced, not the link.
    const fs::path target =
        exists && fs::is_symlink(config, error) ? fs::canonical(config, error) : fs::path(config);
    const fs::path written = target.string() + ".orvak-new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << *changed;
        out.close();
        if (!out) {
            fs::remove(written, error);
            return {ListEdit::Failed, "Could not write " + written.string() + "."};
        }
    }
    if (exists) {
        const auto permissions = fs::status(target, error).permissions();
        if (!error) fs::permissions(written, permissions, error);
    }
    fs::rename(written, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(written, ignored);
        return {ListEdit::Failed, "Could not replace " + config + ": " + error.message()};
    }
    const std::string choose =
        ": choose it in the screen saver's settings (xscreensaver-settings).";
    if (exists)
        return {ListEdit::Added,
                "Added Orvak Screen Saver to the screen savers of " + config + choose};
    return {ListEdit::Created, "Made " + config +
                                   " from the X screen saver's defaults, with Orvak Screen Saver "
                                   "added to its screen savers" +
                                   choose};
}

}  // namespace orvak::qt
