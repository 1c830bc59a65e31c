// The per-user settings store of the Linux build: one INI file per application name,
// <config home>/<application name>/settings.ini, written atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace orvak::qt {

// One line of an INI file, kept byte for byte so that a rewrite changes only what it must.
struct IniLine {
    enum class Kind { Blank, Comment, Section, Entry };
    Kind kind = Kind::Blank;
    std::string raw;    // the line as stored, without its line feed
    std::string name;   // Section: the section's name; Entry: the key
    std::string value;  // Entry: the value, blanks around it removed
};

// Splits INI text into lines. nullopt when it is not an INI file: not UTF-8, a NUL byte, or a
// line that is neither blank, a comment (; or #), a [section] nor a key=value entry.
std::optional<std::vector<IniLine>> ParseIni(std::string_view text);

class IniSettingsStore final : public SettingsStore {
public:
    // `config_home`: the folder that holds one folder per application name.
    explicit IniSettingsStore(std::string config_home);

    std::string Read(std::string_view app, std::string_view section, std::string_view key,
                     std::string_view fallback) override;
    bool Write(std::string_view app, std::string_view section, std::string_view key,
               std::string_view value) override;

    // The file that holds the application's settings: the folder whose name matches `app`
    // without regard to case where one exists, else one named exactly `app`.
    std::string FileOf(std::string_view app) const;

private:
    std::string home_;
};

}  // namespace orvak::qt
