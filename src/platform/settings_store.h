// The per-user settings store: text values under an application name, a section and a key.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvak {

// One value to store under its key (for ReadAll: a key and the text that stands in when it is
// absent).
struct SettingsValue {
    std::string_view key;
    std::string_view value;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or fallback when the application, the section or the key does not exist
    // or the store cannot be read. Names are matched without regard to letter case.
    virtual std::string Read(std::string_view app, std::string_view section, std::string_view key,
                             std::string_view fallback) = 0;
    // The texts of several keys of one section, in their order, each as Read gives it, from one
    // look at the store (a store that keeps a file reads it once).
    virtual std::vector<std::string> ReadAll(std::string_view app, std::string_view section,
                                             std::span<const SettingsValue> keys_and_fallbacks) {
        std::vector<std::string> texts;
        for (const SettingsValue& k : keys_and_fallbacks)
            texts.push_back(Read(app, section, k.key, k.value));
        return texts;
    }
    // Sets or replaces the values of one section, in their order, creating the application and
    // the section when missing: all of them or none. Returns false when the store refuses one of
    // them; every value then holds what it held before, and one that did not exist still does
    // not.
    virtual bool WriteAll(std::string_view app, std::string_view section,
                          std::span<const SettingsValue> values) = 0;
    // Sets or replaces one value, as WriteAll does.
    bool Write(std::string_view app, std::string_view section, std::string_view key,
               std::string_view value) {
        const SettingsValue one{key, value};
        return WriteAll(app, section, {&one, 1});
    }
};

}  // namespace orvak
