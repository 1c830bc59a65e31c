// The edits of the X screen saver daemon's list on any ~/.xscreensaver, and the Exec line of an
// autostart entry on any arguments: adding the entry keeps every byte of the file, writes its
// lines with the file's line ends, makes the list one program longer and no empty program more,
// is never done twice, and taking the entry out again gives the file back; setting the mode to
// show it alone keeps its number, is never done twice and goes back byte for byte; taking out
// only takes bytes out; a line kept as one word reads back; every argument written into an Exec
// line is read back as it was.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "linux_program/autostart.h"
#include "linux_program/xscreensaver_list.h"

namespace {

// Whether `part` is `whole` with bytes taken out (none changed, none moved).
bool IsSubsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (const char c : whole)
        if (at < part.size() && part[at] == c) ++at;
    return at == part.size();
}

// Whether every line end of `text` is CRLF, and it has one.
bool AllCrlf(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) return false;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r') return false;
    return true;
}

// The programs of the first programs resource, as the daemon reads them: the value with its
// continuations joined, cut at each escape "\n". Counted: those with a word, and the empty ones
// (blanks only) before the last cut; nullopt when there is no such resource.
struct ProgramCount {
    int named = 0, empty = 0;
};
std::optional<ProgramCount> CountPrograms(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    const auto continues = [](std::string_view line) {
        const std::size_t words = line.find_last_not_of('\\');
        return (line.size() - (words == std::string_view::npos ? 0 : words + 1)) % 2 == 1;
    };
    std::string value;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // A resource's continuation lines are its own, whatever they hold.
        const auto skip_resource = [&] {
            while (i + 1 < lines.size() && continues(lines[i])) ++i;
        };
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string_view::npos) continue;
        if (line[at] == '*') ++at;
        if (line.substr(at, 8) != "programs") {
            skip_resource();
            continue;
        }
        at = line.find_first_not_of(" \t", at + 8);
        if (at == std::string_view::npos || line[at] != ':') {
            skip_resource();
            continue;
        }
        line.remove_prefix(at + 1);
        for (;;) {
            const std::size_t words = line.find_last_not_of('\\');
            if ((line.size() - (words == std::string_view::npos ? 0 : words + 1)) % 2 == 0) {
                value.append(line);
                break;
            }
            value.append(line.substr(0, line.size() - 1));
            if (++i == lines.size()) break;
            line = lines[i];
        }
        ProgramCount count;
        std::string program;
        const auto cut = [&](bool last) {
            const bool blank = program.find_first_not_of(" \t") == std::string::npos;
            if (!blank)
                ++count.named;
            else if (!last)
                ++count.empty;
            program.clear();
        };
        for (std::size_t c = 0; c < value.size(); ++c) {
            if (value[c] == '\\' && c + 1 < value.size()) {
                if (value[++c] == 'n')
                    cut(false);
                else
                    program += value[c];
            } else {
                program += value[c];
            }
        }
        cut(true);
        return count;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvak::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    constexpr std::string_view kDefaults = "*programs: \\\n  maze -root \\n\\\n  pyro -root \\n\n";
    if (const auto added = orvak::linux_program::WithOurEntry(std::string(text), kDefaults)) {
        Require(added->find(orvak::linux_program::kXScreenSaverEntry) != std::string::npos,
                "the entry is in the file");
        Require(IsSubsequence(text, *added), "every byte of the file is kept");
        Require(!AllCrlf(text) || AllCrlf(*added), "a CRLF file stays CRLF");
        const auto before = CountPrograms(text);
        const auto after = CountPrograms(*added);
        Require(after.has_value(), "the file has programs");
        if (before) {
            Require(after->named == before->named + 1, "the list is one program longer");
            Require(after->empty <= before->empty, "no empty program is added");
        } else {
            Require(after->empty == 0, "the daemon's programs come without an empty one");
        }
        Require(!orvak::linux_program::WithOurEntry(*added, kDefaults),
                "the entry is never added twice");
        orvak::linux_program::ModeLines before_mode;
        if (const auto alone = orvak::linux_program::ShowingOursAlone(*added, before_mode)) {
            orvak::linux_program::ModeLines again;
            Require(orvak::linux_program::OurProgramNumber(*alone) ==
                        orvak::linux_program::OurProgramNumber(*added),
                    "the program keeps its number");
            Require(!orvak::linux_program::ShowingOursAlone(*alone, again),
                    "shown alone, it is not set again");
            Require(orvak::linux_program::WithModeRestored(*alone, before_mode) == *added,
                    "the mode goes back byte for byte");
        }
        const auto removed = orvak::linux_program::WithoutOurEntry(*added);
        Require(removed.has_value(), "the entry added can be taken out");
        // Taken out, the file is as it was; where it had no programs, it keeps the daemon's
        // (the list it had) after its own bytes.
        Require(*removed == text || (removed->starts_with(text) &&
                                     removed->find_first_not_of("\r\n", text.size()) ==
                                         removed->find("programs:", text.size())),
                "adding, then taking out gives the file back");
    }
    Require(orvak::linux_program::UnescapeLine(orvak::linux_program::EscapeLine(text)) == text,
            "a line kept as a word reads back");
    orvak::linux_program::UnescapeLine(text);
    if (const auto removed = orvak::linux_program::WithoutOurEntry(text))
        Require(removed->size() < text.size() && IsSubsequence(*removed, text),
                "taking out only takes bytes out");

    // The input as arguments, split at NUL bytes.
    std::vector<std::string> argv;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\0') {
            argv.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (const auto exec = orvak::linux_program::DesktopExec(argv)) {
        Require(exec->find('\n') == std::string::npos, "the Exec value is one line");
        Require(orvak::linux_program::ParseDesktopExec(*exec) == argv, "the arguments read back");
    }
    orvak::linux_program::ParseDesktopExec(text);
    return 0;
}
