// The per-user settings store of the Linux build: one INI file per application name,
// <config home>/<application name>/settings.ini.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace orvak::qt {

// One line of an INI file, kept byte for byte so that a rewrite changes only what it must.
struct IniLine {
    // Foreign: a line that means nothing here (neither blank, a comment, a section nor an
    // entry, or not UTF-8, or with a NUL byte). Reading passes over it; a rewrite keeps it.
    enum class Kind { Blank, Comment, Section, Entry, Foreign };
    Kind kind = Kind::Blank;
    std::string raw;    // the line as stored, without its line feed
    std::string name;   // Section: the section's name; Entry: the key
    std::string value;  // Entry: the value, blanks around it removed
};

// Splits INI text into its lines: blank, comments (; or #), [section]s, key=value entries and
// foreign lines. Any text at all splits; a line feed ends a line.
std::vector<IniLine> ParseIni(std::string_view text);

// Sets or replaces `key` in the first section named `section` (names without regard to case),
// as a rewrite of the file should: a key already there keeps its place and its spelling, a new
// one goes after the section's last line that is not blank, and a missing section is added
// after the others. Every other line stays as it was.
void SetIniValue(std::vector<IniLine>& lines, std::string_view section, std::string_view key,
                 std::string_view value);

// The lines as a file's text, each ended by a line feed.
std::string RenderIni(const std::vector<IniLine>& lines);

// The file is read whole for every look-up and rewritten whole, in one step, for every
// WriteAll: the new text goes to a temporary file beside it, which is flushed to the disk and
// then renamed over the file, so that a save that is cut short at any moment (a kill, a full
// disk, a power cut) leaves the file as it was before it or as it is after it. A temporary
// file left by such a save is removed by the next one. Saves of several processes take turns
// (a lock on the folder), so that neither loses what the other wrote.
//
// A file that exists but cannot be read (no permission, not a plain file, larger than 64 MiB,
// a read error) holds no values for Read, and WriteAll refuses it and leaves it as it is rather
// than replace it with a file that has lost everything else it held. A settings.ini that is a
// symbolic link stays one: the file it names is the one rewritten.
class IniSettingsStore final : public SettingsStore {
public:
    // `config_home`: the folder that holds one folder per application name.
    explicit IniSettingsStore(std::string config_home);

    std::string Read(std::string_view app, std::string_view section, std::string_view key,
                     std::string_view fallback) override;
    bool WriteAll(std::string_view app, std::string_view section,
                  std::span<const SettingsValue> values) override;

    // The file that holds the application's settings: the folder whose name matches `app`
    // without regard to case where one exists, else one named exactly `app`.
    std::string FileOf(std::string_view app) const;

private:
    std::string home_;
};

}  // namespace orvak::qt
