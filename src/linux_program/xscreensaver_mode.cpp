// The daemon's mode: set to show this program alone, and put back as it was.
#include "linux_program/xscreensaver_list.h"
#include "linux_program/xscreensaver_resources.h"

namespace orvak::linux_program {

using namespace resource_file;

namespace {

// The programs of the list as the daemon reads them: the value cut at each escape "\n", blank
// pieces passed over (they are no program), each piece's other escapes taken as written.
std::vector<std::string> ProgramsIn(const std::string& value) {
    std::vector<std::string> programs;
    std::string program;
    const auto cut = [&] {
        if (program.find_first_not_of(" \t") != std::string::npos) programs.push_back(program);
        program.clear();
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            if (value[++i] == 'n') {
                cut();
                continue;
            }
            program += '\\';
        }
        program += value[i];
    }
    cut();
    return programs;
}

// What the daemon's mode and selected program are set to, to show this program alone; the
// settings tool writes them so, each value at the second tab stop.
std::string ModeLine() { return "mode:\t\tone"; }
std::string SelectedLine(int number) { return "selected:\t" + std::to_string(number); }

// The lines of the spans `a` and `b` (each may be missing) replaced: those of a span by its
// `with` and the line end its last line had; a missing one's `with` and `eol` put in before the
// line `at` (`a` first). Each `with` left empty takes its span out.
struct Replacement {
    std::optional<Span> span;
    std::string with;
};
std::vector<std::string> Replaced(const std::vector<std::string>& lines, const Replacement& a,
                                  const Replacement& b, std::size_t at, const std::string& eol) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == at)
            for (const Replacement* r : {&a, &b})
                if (!r->span && !r->with.empty()) out.push_back(r->with + eol);
        const Replacement* here = a.span && a.span->first == i   ? &a
                                  : b.span && b.span->first == i ? &b
                                                                 : nullptr;
        if (!here) {
            out.push_back(lines[i]);
            continue;
        }
        const std::string_view last = lines[here->span->last];
        if (!here->with.empty())
            out.push_back(here->with + std::string(last.substr(WithoutLineEnd(last).size())));
        i = here->span->last;
    }
    return out;
}

// The lines of `span`, byte for byte.
std::string SpanText(const std::vector<std::string>& lines, Span span) {
    std::string text;
    for (std::size_t i = span.first; i <= span.last; ++i) text += lines[i];
    return text;
}

}  // namespace

std::optional<int> OurProgramNumber(std::string_view text) {
    const std::vector<std::string> lines = Lines(text);
    const auto span = FindPrograms(lines);
    if (!span) return std::nullopt;
    const std::vector<std::string> programs = ProgramsIn(ValueOf(lines, *span));
    for (std::size_t i = 0; i < programs.size(); ++i)
        if (NamesOurProgram(programs[i])) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::string> ShowingOursAlone(std::string_view text, ModeLines& before) {
    const auto number = OurProgramNumber(text);
    if (!number) return std::nullopt;
    const std::vector<std::string> lines = Lines(text);
    const auto mode = FindResource(lines, "mode");
    const auto selected = FindResource(lines, "selected");
    if (mode && selected && Trimmed(ValueOf(lines, *mode)) == "one" &&
        Trimmed(ValueOf(lines, *selected)) == std::to_string(*number))
        return std::nullopt;
    before.mode = mode ? SpanText(lines, *mode) : "";
    before.selected = selected ? SpanText(lines, *selected) : "";
    // Where they are missing, they go before the programs, as the settings tool writes them.
    return Joined(Replaced(lines, {mode, ModeLine()}, {selected, SelectedLine(*number)},
                           FindPrograms(lines)->first, LineEndOf("", text)));
}

std::optional<std::string> WithModeRestored(std::string_view text, const ModeLines& before) {
    const auto number = OurProgramNumber(text);
    const std::vector<std::string> lines = Lines(text);
    const auto mode = FindResource(lines, "mode");
    const auto selected = FindResource(lines, "selected");
    if (!number || !mode || !selected || Trimmed(ValueOf(lines, *mode)) != "one" ||
        Trimmed(ValueOf(lines, *selected)) != std::to_string(*number))
        return std::nullopt;
    // Each span as it was: the lines it replaced are put back whole, with their own line ends.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool is_mode = mode->first == i;
        if (!is_mode && selected->first != i) {
            out.push_back(lines[i]);
            continue;
        }
        const std::string& was = is_mode ? before.mode : before.selected;
        if (!was.empty()) out.push_back(was);
        i = (is_mode ? mode : selected)->last;
    }
    return Joined(out);
}

std::string EscapeLine(std::string_view line) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte > ' ' && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::string> UnescapeLine(std::string_view text) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= ' ' || byte >= 0x7f) return std::nullopt;
        if (byte != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 &&
                   hex(text[i + 3]) >= 0) {
            out += static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace orvak::linux_program
