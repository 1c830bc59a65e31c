#include "linux_program/xscreensaver_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <vector>

#include "linux_program/xscreensaver_resources.h"
#include "platform/qt/own_file.h"

namespace orvak::linux_program {

using namespace resource_file;

namespace {

// The largest ~/.xscreensaver (or defaults file) read: the daemon's own are some 20 KiB.
constexpr std::size_t kLargest = std::size_t{16} << 20;

// Whether the programs of `span` end where a program could follow: nothing but blanks since the
// start of the list or the last escape "\n" (the line feed that ends a program); an escaped
// character other than n is a character of the program.
bool EndsAProgram(const std::vector<std::string>& lines, Span span) {
    const std::string value = ValueOf(lines, span);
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
std::optional<std::string> Replace(const ConfigFile& file, const std::string& text,
                                   const qt::UniqueFd& folder) {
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

ListResult AddToXScreenSaver(const std::string& config, const KeepModeLines& keep,
                             const std::string& defaults) {
    std::string refusal;
    const auto file = OpenConfig(config, refusal);
    if (!file) return {ListEdit::Failed, refusal};
    const qt::OwnFileRead daemon_defaults = qt::ReadOwnFile(AT_FDCWD, defaults, kLargest, true);
    const auto listed = WithOurEntry(
        file->text,
        daemon_defaults.state == qt::OwnFileRead::State::Read ? daemon_defaults.text : "");
    ModeLines before;
    const auto alone = ShowingOursAlone(listed ? *listed : file->text.value_or(""), before);
    before.made = !file->text;
    if (!listed && !alone) {
        return {ListEdit::AlreadyIn,
                config +
                    " already lists Orvak Screen Saver among its screen savers and shows it "
                    "alone; nothing was changed."};
    }
    // What the mode edit replaces is kept before the file changes, for
    // --remove-from-xscreensaver to put back; first the folder, without which nothing changes.
    const qt::UniqueFd folder = qt::OpenFolder(qt::FolderOf(file->target));
    if (!folder)
        return {ListEdit::Failed, "Could not write " + config + ": " + std::strerror(errno) + "."};
    if (alone && !keep(before))
        return {ListEdit::Failed, "Could not keep the daemon's mode of " + config +
                                      " to put it back later: nothing was changed."};
    if (const auto problem = Replace(*file, alone ? *alone : *listed, folder))
        return {ListEdit::Failed, "Could not write " + config + ": " + *problem + "."};
    std::string said = !listed      ? config + " lists Orvak Screen Saver already"
                       : file->text ? "Added Orvak Screen Saver to the screen savers of " + config
                                    : "Made " + config +
                                          " from the X screen saver's defaults, with Orvak "
                                          "Screen Saver added to its screen savers";
    if (alone) {
        const auto number = OurProgramNumber(*alone);
        said += "; the daemon now shows it alone at its next activation (mode: one, selected: " +
                std::to_string(number.value_or(0)) + ", in place of " +
                (before.mode.empty() ? std::string("the daemon's default mode")
                                     : "mode: " + ValueOfLine(before.mode)) +
                "). Go back with orvak-screensaver --remove-from-xscreensaver; the screen saver's "
                "settings (xscreensaver-settings) choose another saver or mode.";
    } else {
        said += ", which shows it alone already.";
    }
    return {file->text ? ListEdit::Added : ListEdit::Created, said};
}

ListResult RemoveFromXScreenSaver(const std::string& config, const std::optional<ModeLines>& kept,
                                  const std::string& defaults) {
    std::string refusal;
    const auto file = OpenConfig(config, refusal);
    if (!file) return {ListEdit::Failed, refusal};
    if (!file->text) return {ListEdit::NotIn, "There is no " + config + "; nothing was changed."};
    const auto restored = kept ? WithModeRestored(*file->text, *kept) : std::nullopt;
    const auto changed = WithoutOurEntry(restored ? *restored : *file->text);
    if (!changed) {
        return {ListEdit::NotIn, config +
                                     " holds no line that orvak-screensaver --add-to-xscreensaver "
                                     "added; nothing was changed."};
    }
    const qt::UniqueFd folder = qt::OpenFolder(qt::FolderOf(file->target));
    if (restored && kept->made) {
        // Made by the edit and not changed since: there was no file.
        const qt::OwnFileRead daemon_defaults = qt::ReadOwnFile(AT_FDCWD, defaults, kLargest, true);
        const auto made = WithOurEntry(
            std::nullopt,
            daemon_defaults.state == qt::OwnFileRead::State::Read ? daemon_defaults.text : "");
        if (made && WithoutOurEntry(*made) == *changed) {
            if (!folder || ::unlinkat(folder.get(), qt::NameOf(file->target).c_str(), 0) != 0)
                return {ListEdit::Failed,
                        "Could not remove " + config + ": " + std::strerror(errno) + "."};
            return {ListEdit::Removed, "Removed " + config +
                                           ", which orvak-screensaver --add-to-xscreensaver made "
                                           "and nothing has changed since."};
        }
    }
    if (const auto problem = Replace(*file, *changed, folder))
        return {ListEdit::Failed, "Could not write " + config + ": " + *problem + "."};
    std::string said = "Took Orvak Screen Saver out of the screen savers of " + config;
    if (restored)
        said += ", and put the daemon's mode back as it was (" +
                (kept->mode.empty() ? std::string("the daemon's default")
                                    : "mode: " + ValueOfLine(kept->mode)) +
                ")";
    else if (kept)
        said +=
            "; the daemon's mode was changed since it was set to show Orvak Screen Saver "
            "alone, and is left as it is now";
    return {ListEdit::Removed, said + "."};
}

}  // namespace orvak::linux_program