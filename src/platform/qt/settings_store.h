// The per-user settings store of the Linux build: one INI file per application name,
// <config home>/<application name>/settings.ini.
#pragma once

#include <functional>
#include <set>
#include <optional>
#include <span>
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

// The values of `keys` in the first section named `section` (names without regard to case), as
// ParseIni would find them, in their order; nullopt for a key that is not there. One pass over
// the text, holding none of its lines.
std::vector<std::optional<std::string>> FindIniValues(std::string_view text,
                                                      std::string_view section,
                                                      std::span<const std::string_view> keys);

// Sets or replaces `key` in the first section named `section` of the INI text (names without
// regard to case), as a rewrite of the file should: a key already there keeps its place and its
// spelling (its line is written afresh), a new one goes after the section's last line that is
// not blank, and a missing section is added after the others, a blank line before it. Every
// other line stays as it was, and the text ends with a line feed.
void SetIniValue(std::string& text, std::string_view section, std::string_view key,
                 std::string_view value);

// The file is read whole, once for every Read or ReadAll, and rewritten whole, in one step, for
// every WriteAll: the new text goes to a temporary file beside it, which is flushed to the disk
// and then renamed over it, so that a save that is cut short at any moment (a kill, a full
// disk, a power cut) leaves the file as it was before it or as it is after it. A temporary
// file left by such a save is removed by the next one. Saves of several processes take turns
// through a lock file of mode 0600, .lock/settings.ini.lock in the application's folder, in a
// folder of mode 0700 of its own (one that another user could reach is not used), opened
// without following a link. The folders that the store makes get mode 0700; one that exists
// keeps its mode, since no other user can hold the lock through it.
//
// A file that exists but cannot be read (no permission, not a plain file, larger than 1 MiB,
// a read error) holds no values for Read, and WriteAll refuses it and leaves it as it is rather
// than replace it with a file that has lost everything else it held. WriteAll also refuses a
// file that its owner may not write (read-only: root, too, keeps to it) or that another user
// owns, and a text that would grow past 1 MiB. A settings.ini that is a symbolic link stays one:
// the file it names is replaced, in its own folder. Where that folder cannot be written, or the
// link names nothing, WriteAll refuses and the file stays as it was: rewritten in place, it
// would be left broken by a save cut short. Each refusal says why, in one line, to the store's
// complaint sink.
class IniSettingsStore final : public SettingsStore {
public:
    // `config_home`: the folder that holds one folder per application name.
    // `complain`: where a refused save says why (the program: standard error); may be empty.
    using Complaint = std::function<void(const std::string&)>;
    explicit IniSettingsStore(std::string config_home, Complaint complain = {});

    std::string Read(std::string_view app, std::string_view section, std::string_view key,
                     std::string_view fallback) override;
    std::vector<std::string> ReadAll(std::string_view app, std::string_view section,
                                     std::span<const SettingsValue> keys_and_fallbacks) override;
    bool WriteAll(std::string_view app, std::string_view section,
                  std::span<const SettingsValue> values) override;

    // The file that holds the application's settings: the folder whose name matches `app`
    // without regard to case where one exists, else one named exactly `app`.
    std::string FileOf(std::string_view app) const;

private:
    bool Refuse(const std::string& why) const;
    // Once for each settings file, as the program starts to read it: removes what saves cut
    // short have left beside it, unless a save runs now.
    void Tidy(const std::string& path);

    std::string home_;
    Complaint complain_;
    std::set<std::string> tidied_;  // the settings files looked at already
};

}  // namespace orvak::qt
