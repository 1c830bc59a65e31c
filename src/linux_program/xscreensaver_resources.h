// The lines of an X resource file as the X screen saver daemon writes and reads its
// ~/.xscreensaver: resources of "name: value" (or "*name: value" in its defaults), a value going
// on onto the next line after a backslash, and in the programs' list the escape "\n" between
// programs. Shared by the edits of the list (xscreensaver_list.cpp) and of the mode
// (xscreensaver_mode.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvak::linux_program::resource_file {

// The file cut into lines, each with its own line end (the last one may have none), so that
// joining them gives the file back byte for byte; and back.
std::vector<std::string> Lines(std::string_view text);
std::string Joined(const std::vector<std::string>& lines);

std::string_view WithoutLineEnd(std::string_view line);
std::string_view TrimRight(std::string_view text);
std::string_view Trimmed(std::string_view text);

// Whether a line without its line end goes on onto the next: it ends in a backslash that is
// not itself escaped (an odd number of them); and the same of a line with its line end.
bool EndsInContinuation(std::string_view body);
bool Continues(std::string_view line);

// True for the first line of the resource `name`: "name:" or "*name:", blanks allowed before
// the name and the colon.
bool StartsResource(std::string_view line, std::string_view name);

// A resource's lines: its first and last, or nullopt when the file has none. A line that a
// resource before it continues onto is part of that one.
struct Span {
    std::size_t first = 0, last = 0;
};
std::optional<Span> FindResource(const std::vector<std::string>& lines, std::string_view name);
std::optional<Span> FindPrograms(const std::vector<std::string>& lines);

// The value of the resource that `span` holds, its continuations joined (the line ends and the
// backslashes before them out), and its escapes as written; and of a resource's lines given
// as text, trimmed, for the user ("random").
std::string ValueOf(const std::vector<std::string>& lines, Span span);
std::string ValueOfLine(std::string_view text);

// Whether the text holds the program's command as a word of its own.
bool NamesOurProgram(std::string_view text);

// The line end the file uses: that of `line` when it has one, else the file's first, else LF.
std::string LineEndOf(std::string_view line, std::string_view text);
// `text` (written with LF line ends) with the line ends `eol`.
std::string WithLineEnds(std::string_view text, std::string_view eol);

}  // namespace orvak::linux_program::resource_file
