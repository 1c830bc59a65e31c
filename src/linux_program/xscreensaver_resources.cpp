#include "linux_program/xscreensaver_resources.h"

namespace orvak::linux_program::resource_file {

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

// True for the first line of the resource `name`: "name:" or "*name:", blanks allowed before
// the name and the colon.
bool StartsResource(std::string_view line, std::string_view name) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos) return false;
    if (line[i] == '*') ++i;
    if (line.substr(i, name.size()) != name) return false;
    i = line.find_first_not_of(" \t", i + name.size());
    return i != std::string_view::npos && line[i] == ':';
}

std::optional<Span> FindResource(const std::vector<std::string>& lines, std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t last = i;
        while (last + 1 < lines.size() && Continues(lines[last])) ++last;
        if (StartsResource(lines[i], name)) return Span{i, last};
        i = last;
    }
    return std::nullopt;
}
std::optional<Span> FindPrograms(const std::vector<std::string>& lines) {
    return FindResource(lines, "programs");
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

// The value of the resource that `span` holds, its continuations joined (the line ends and the
// backslashes before them out), and its escapes as written.
std::string ValueOf(const std::vector<std::string>& lines, Span span) {
    std::string value;
    for (std::size_t i = span.first; i <= span.last; ++i) {
        std::string_view line = WithoutLineEnd(lines[i]);
        if (i == span.first) line.remove_prefix(line.find(':') + 1);
        if (EndsInContinuation(line)) line.remove_suffix(1);
        value += line;
    }
    return value;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    return TrimRight(text.substr(start));
}

// The value of a resource's lines, for the user: "random".
std::string ValueOfLine(std::string_view text) {
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || lines.front().find(':') == std::string::npos) return {};
    return std::string(Trimmed(ValueOf(lines, {0, lines.size() - 1})));
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

}  // namespace orvak::linux_program::resource_file
