#include "linux_program/xscreensaver_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <vector>

#include "platform/qt/own_file.h"

namespace orvak::linux_program {

namespace {

// The largest ~/.xscreensaver (or defaults file) read: the daemon's own are some 20 KiB.
constexpr std::size_t kLargest = std::size_t{16} << 20;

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

// Whether a line without its line end goes on onto the next: it ends in a backslash that is
// not itself escaped (an odd number of them).
bool EndsInContinuation(std::string_view body) {
    const std::size_t words = body.find_last_not_of('\\');
    const std::size_t backslashes = body.size() - (words == std::string_view::npos ? 0 : words + 1);
    return backslashes % 2 == 1;
}

// A resource continues on the next line when its line ends in a continuation.
bool Continues(std::string_view line) { return EndsInContinuation(WithoutLineEnd(line)); }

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

// The line end the file uses: that of `line` when it has one, else the file's first, else LF.
std::string LineEndOf(std::string_view line, std::string_view text) {
    if (line.ends_with("\r\n")) return "\r\n";
    if (line.ends_with('\n')) return "\n";
    const std::size_t first = text.find('\n');
    if (first != std::string_view::npos && first > 0 && text[first - 1] == '\r') return "\r\n";
    return "\n";
}

// `text` (written with LF line ends) with the line ends `eol`.
std::string WithLineEnds(std::string_view text, std::string_view eol) {
    if (eol == "\n") return std::string(text);
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += eol;
        else
            out += c;
    }
    return out;
}

// Whether the programs of `span` end where a program could follow: nothing but blanks since the
// start of the list or the last escape "\n" (the line feed that ends a program); an escaped
// character other than n is a character of the program.
bool EndsAProgram(const std::vector<std::string>& lines, Span span) {
    std::string value;
    for (std::size_t i = span.first; i <= span.last; ++i) {
        std::string_view line = WithoutLineEnd(lines[i]);
        if (i == span.first) line.remove_prefix(line.find(':') + 1);
        if (EndsInContinuation(line)) line.remove_suffix(1);
        value += line;
    }
    bool words = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
            words = value[i] != 'n' && (words || (value[i] != ' ' && value[i] != '\t'));
        } else if (value[i] != ' ' && value[i] != '\t') {
            words = true;
        }
    }
    return !words;
}

// The entry's line, after `last` (the last line of a programs resource). It holds all that the
// entry adds but the continuation that leads to it: the "\n" that ends the program before
// (unless the programs are `separated` already), and a continuation of its own where `last`
// continues into the end of the file. It ends as `last` did: with its line end, or as the
// file's last line without one.
std::string EntryLine(std::string_view last, bool separated) {
    const std::string_view body = WithoutLineEnd(last);
    const bool continues = EndsInContinuation(body);
    return std::string(separated ? "" : "\\n") + "\t\t\t\t  " + std::string(kXScreenSaverEntry) +
           "\t\t    \\n" + (continues ? "\\" : "") + std::string(last.substr(body.size()));
}

// `last` (the last line of a programs resource) continued onto the entry's line, which goes
// after it: a continuation at its end, unless it has one, and a line end (`eol`, or LF after
// the CR it ends in) where it is the file's last line and has none.
std::string Continued(std::string_view last, std::string_view eol) {
    const std::string_view body = WithoutLineEnd(last);
    const std::string_view own_end = last.substr(body.size());
    std::string line(body);
    if (!EndsInContinuation(body)) line += '\\';
    if (own_end.ends_with('\n')) return line + std::string(own_end);
    return line + (own_end.empty() ? std::string(eol) : "\r\n");
}

// The programs of `span` in `lines`, the first line as `first`, and the entry after them.
std::string WithEntryAfter(const std::vector<std::string>& lines, Span span,
                           const std::string& first, std::string_view eol) {
    std::string out = span.first == span.last ? "" : first;
    for (std::size_t i = span.first + 1; i < span.last; ++i) out += lines[i];
    const std::string_view last = span.first == span.last ? first : lines[span.last];
    return out + Continued(last, eol) + EntryLine(last, EndsAProgram(lines, span));
}

// The programs of the daemon's defaults, as lines of a user's file ("programs:" without the
// '*'), with the entry after them; line ends LF.
std::string ProgramsFromDefaults(std::string_view defaults) {
    std::vector<std::string> lines = Lines(defaults);
    auto span = FindPrograms(lines);
    if (!span) {
        lines = {"programs:\t\n"};
        span = Span{0, 0};
    }
    std::string first = lines[span->first];
    if (const std::size_t star = first.find('*');
        star != std::string::npos && first.find_first_not_of(" \t") == star)
        first.erase(star, 1);
    return WithEntryAfter(lines, *span, first, "\n");
}

// Whether `line`, a continuation line of the programs, is the entry this program adds: its
// label and command, as added or as the daemon's settings write it back (other blanks, or a
// '-' before it when it is switched off).
bool IsOurEntryLine(std::string_view line) {
    std::string_view body = TrimRight(WithoutLineEnd(line));
    if (EndsInContinuation(body)) body = TrimRight(body.substr(0, body.size() - 1));
    // The "\n" that ends the program before, when the entry's addition put it here.
    if (const std::size_t start = body.find_first_not_of(" \t");
        start != std::string_view::npos && body.substr(start).starts_with("\\n"))
        body.remove_prefix(start + 2);
    if (body.ends_with("\\n")) body.remove_suffix(2);
    std::string words;
    bool blank = true;
    for (const char c : body) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !words.empty()) words += ' ';
        blank = false;
        words += c;
    }
    std::string_view entry = words;
    if (entry.starts_with('-')) entry.remove_prefix(entry.starts_with("- ") ? 2 : 1);
    return entry == kXScreenSaverEntry;
}

// The file at `config` as a list edit sees it: where it lies (through a link, the file the link
// names), what it holds, and whether this process may replace it.
struct ConfigFile {
    std::string target;
    std::optional<std::string> text;  // nullopt: there is none
    mode_t mode = 0;
};

std::optional<ConfigFile> OpenConfig(const std::string& config, std::string& refusal) {
    // A link that names nothing is read as the link, which is refused.
    ConfigFile file{qt::LinkTarget(config).value_or(config), std::nullopt, 0};
    const qt::OwnFileRead read = qt::ReadOwnFile(AT_FDCWD, file.target, kLargest, false);
    switch (read.state) {
        case qt::OwnFileRead::State::Absent: return file;
        case qt::OwnFileRead::State::NotPlain:
            refusal = config + " is " + qt::KindOf(read.info.st_mode) +
                      ", not a file: nothing was changed.";
            return std::nullopt;
        case qt::OwnFileRead::State::TooLarge:
            refusal = config + " is larger than " + std::to_string(kLargest >> 20) +
                      " MiB, too large for the daemon's settings: nothing was changed.";
            return std::nullopt;
        case qt::OwnFileRead::State::Unreadable:
            refusal = "Could not read " + config + ": " + std::strerror(read.error) + ".";
            return std::nullopt;
        case qt::OwnFileRead::State::Read: break;
    }
    const uid_t owner = read.info.st_uid;
    const mode_t mode = read.info.st_mode & 07777;
    if (owner != ::geteuid()) {
        refusal = config + " belongs to another user (user id " + std::to_string(owner) +
                  "): it was left as it is.";
        return std::nullopt;
    }
    if ((mode & S_IWUSR) == 0) {
        refusal = config +
                  " is read-only: it was left as it is (make it writable with chmod u+w to "
                  "change it).";
        return std::nullopt;
    }
    file.text = read.text;
    file.mode = mode;
    return file;
}

// Replaces the file with `text`, keeping its permissions; the reason when it could not.
std::optional<std::string> Replace(const ConfigFile& file, const std::string& text) {
    const qt::UniqueFd folder = qt::OpenFolder(qt::FolderOf(file.target));
    if (!folder || !qt::ReplaceFileAt(folder.get(), qt::NameOf(file.target), text,
                                      file.text ? std::optional<mode_t>(file.mode) : std::nullopt))
        return std::strerror(errno);
    return std::nullopt;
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
        const std::string eol = LineEndOf("", *existing);
        std::string out = *existing;
        if (!out.empty() && out.back() != '\n') out += eol;
        // A last resource that continues would take the programs in: a blank line ends it.
        if (!lines.empty() && Continues(lines.back())) out += eol;
        return out + WithLineEnds(ProgramsFromDefaults(defaults), eol);
    }
    std::string programs;
    for (std::size_t i = span->first; i <= span->last; ++i) programs += lines[i];
    if (NamesOurProgram(programs)) return std::nullopt;

    std::string out;
    for (std::size_t i = 0; i < span->first; ++i) out += lines[i];
    out +=
        WithEntryAfter(lines, *span, lines[span->first], LineEndOf(lines[span->last], *existing));
    for (std::size_t i = span->last + 1; i < lines.size(); ++i) out += lines[i];
    return out;
}

std::optional<std::string> WithoutOurEntry(std::string_view existing) {
    std::vector<std::string> lines = Lines(existing);
    const auto span = FindPrograms(lines);
    if (!span) return std::nullopt;
    bool removed = false;
    for (std::size_t i = span->last; i > span->first; --i) {
        if (!IsOurEntryLine(lines[i])) continue;
        removed = true;
        const std::string_view line = lines[i];
        std::string& before = lines[i - 1];
        // The resource's last line: the line before it ends the resource now.
        if (!Continues(line) && Continues(before))
            before.erase(WithoutLineEnd(before).size() - 1, 1);
        // The file's last line, without a line feed: the line before ends as it did.
        if (!line.ends_with('\n'))
            before.replace(WithoutLineEnd(before).size(), std::string::npos,
                           line.substr(WithoutLineEnd(line).size()));
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!removed) return std::nullopt;
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

ListResult AddToXScreenSaver(const std::string& config, const std::string& defaults) {
    std::string refusal;
    const auto file = OpenConfig(config, refusal);
    if (!file) return {ListEdit::Failed, refusal};
    const qt::OwnFileRead daemon_defaults = qt::ReadOwnFile(AT_FDCWD, defaults, kLargest, true);
    const auto changed = WithOurEntry(
        file->text,
        daemon_defaults.state == qt::OwnFileRead::State::Read ? daemon_defaults.text : "");
    if (!changed) {
        return {ListEdit::AlreadyIn,
                config +
                    " already lists Orvak Screen Saver among its screen savers; nothing "
                    "was changed."};
    }
    if (const auto problem = Replace(*file, *changed))
        return {ListEdit::Failed, "Could not write " + config + ": " + *problem + "."};
    const std::string choose =
        ": choose it in the screen saver's settings (xscreensaver-settings).";
    if (file->text)
        return {ListEdit::Added,
                "Added Orvak Screen Saver to the screen savers of " + config + choose};
    return {ListEdit::Created, "Made " + config +
                                   " from the X screen saver's defaults, with Orvak Screen Saver "
                                   "added to its screen savers" +
                                   choose};
}

ListResult RemoveFromXScreenSaver(const std::string& config) {
    std::string refusal;
    const auto file = OpenConfig(config, refusal);
    if (!file) return {ListEdit::Failed, refusal};
    const auto changed = file->text ? WithoutOurEntry(*file->text) : std::nullopt;
    if (!changed) {
        if (!file->text)
            return {ListEdit::NotIn, "There is no " + config + "; nothing was changed."};
        return {ListEdit::NotIn, config +
                                     " holds no line that orvak-screensaver --add-to-xscreensaver "
                                     "added; nothing was changed."};
    }
    if (const auto problem = Replace(*file, *changed))
        return {ListEdit::Failed, "Could not write " + config + ": " + *problem + "."};
    return {ListEdit::Removed,
            "Took Orvak Screen Saver out of the screen savers of " + config + "."};
}

}  // namespace orvak::linux_program
