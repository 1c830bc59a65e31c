// The per-user settings store: text values under an application name, a section and a key.
#pragma once

#include <string>
#include <string_view>

namespace orvak {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or fallback when the application, the section or the key does not exist
    // or the store cannot be read. Names are matched without regard to letter case.
    virtual std::string Read(std::string_view app, std::string_view section, std::string_view key,
                             std::string_view fallback) = 0;
    // Sets or replaces one value, creating the application and the section when missing.
    // Returns false when the store refuses the write; what was stored before stays intact.
    virtual bool Write(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view value) = 0;
};

}  // namespace orvak
