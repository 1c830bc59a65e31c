// The per-user settings store, kept in the registry.
#pragma once

#include <string>

#include "platform/settings_store.h"

namespace orvak::win32 {

// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<app>\<section>, one REG_SZ per key:
// where the platform's per-user settings functions keep them, so settings stored there by an
// earlier version of the program carry over. The registry matches names without regard to
// case, which is the store's rule too.
class RegistrySettingsStore final : public SettingsStore {
public:
    // The key that holds a section's values, under HKEY_CURRENT_USER.
    static std::wstring SectionKey(std::string_view app, std::string_view section);

    std::string Read(std::string_view app, std::string_view section, std::string_view key,
                     std::string_view fallback) override;
    // A value that the registry refuses puts back the values written before it: their earlier
    // type and data, or no value where there was none.
    bool WriteAll(std::string_view app, std::string_view section,
                  std::span<const SettingsValue> values) override;
};

}  // namespace orvak::win32
