// The registry (read only) and the per-user settings store kept in it.
#pragma once

#include "platform/win32/win.h"

#include <string>

#include "platform/registry.h"
#include "platform/settings_store.h"

namespace orvak::win32 {

// The predefined root key for a root of the seam.
HKEY RootKey(RegistryRoot root);

// advapi32, opened with KEY_QUERY_VALUE only. String data arrives in UTF-8 with its
// terminating NUL exactly as stored.
class Win32Registry final : public Registry {
public:
    std::optional<RegistryValue> Query(RegistryRoot root, std::string_view key_path,
                                       std::string_view value_name) override;
};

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
    bool Write(std::string_view app, std::string_view section, std::string_view key,
               std::string_view value) override;
};

}  // namespace orvak::win32
