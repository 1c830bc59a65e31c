// The registry value reader: one value as text, every failure "Not Found".
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace orvak {

// One registry value as text, or "Not Found" for every failure (2048-byte buffer rules).
std::string ReadRegistryValue(Registry& registry, RegistryRoot root, std::string_view key_path,
                              std::string_view value_name);

// The number that a text begins with after leading blanks, 0 when it begins with none.
long long LeadingNumber(std::string_view text);

}  // namespace orvak
