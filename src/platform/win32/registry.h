// The registry, read only.
#pragma once

#include "platform/win32/win.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace orvak::win32 {

// The predefined root key for a root of the seam.
HKEY RootKey(RegistryRoot root);

// One value of an open key as the W functions give it: its type and all of its bytes.
struct RawValue {
    DWORD Type = REG_NONE;
    std::vector<std::uint8_t> Data;
};

// The whole value `name` of `key`, whatever its size; nullopt when it does not exist or cannot
// be read.
std::optional<RawValue> QueryRawValue(HKEY key, const std::wstring& name);

// The UTF-16 units of string data as the W functions store it, NULs included.
std::wstring Utf16Of(const std::vector<std::uint8_t>& bytes);

// advapi32, opened with KEY_QUERY_VALUE only. String data arrives in UTF-8 with its
// terminating NUL exactly as stored.
class Win32Registry final : public Registry {
public:
    std::optional<RegistryValue> Query(RegistryRoot root, std::string_view key_path,
                                       std::string_view value_name) override;
};

}  // namespace orvak::win32
