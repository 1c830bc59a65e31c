// Read access to the Windows registry, or to a store of typed values that stands in for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvak {

enum class RegistryRoot : std::uint32_t {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// Value types as the registry numbers them; a value may carry any other number too.
enum class RegistryType : std::uint32_t {
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    MultiSz = 7,
};

// The string types: their data is text.
constexpr bool IsStringType(RegistryType type) {
    return type == RegistryType::Sz || type == RegistryType::ExpandSz ||
           type == RegistryType::MultiSz;
}

struct RegistryValue {
    RegistryType type = RegistryType::None;
    // The value's data as the registry's narrow-character interface gives it. For the string
    // types (1, 2, 7) these are the characters in UTF-8 with the terminating NUL exactly as it
    // is stored (a string stored without one arrives without one); every other type gives its
    // raw bytes (a REG_DWORD is 4 little-endian bytes).
    std::vector<std::uint8_t> data;
};

class Registry {
public:
    virtual ~Registry() = default;
    // Opens key_path under root for reading only, reads value_name and closes the key again.
    // nullopt when the key or the value does not exist or cannot be read. Key and value names
    // are matched without regard to letter case. The whole value is returned, whatever its size.
    virtual std::optional<RegistryValue> Query(RegistryRoot root, std::string_view key_path,
                                               std::string_view value_name) = 0;
};

}  // namespace orvak
