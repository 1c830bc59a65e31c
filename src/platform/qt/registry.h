// The registry of the Linux build: a text file of typed values that a user or a test fills.
//
//   [HKEY_CURRENT_USER\Control Panel\Desktop]
//   ScreenSaveUsePassword=sz:1        REG_SZ, read back with its terminating NUL
//   Count=dword:000003e8              REG_DWORD, eight hexadecimal digits
//   Blob=hex:01,00,00,00              REG_BINARY
//   Raw=hex(1):31,32                  any type, the bytes exactly (here a REG_SZ without NUL)
//   @=sz:text                         the key's unnamed value
//
// Roots are written HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE (or HKCR, HKCU,
// HKLM); key paths and value names are matched without regard to case. Lines that do not
// follow the form are skipped.
#pragma once

#include <optional>
#include <string>

#include "platform/qt/environment.h"
#include "platform/registry.h"

namespace orvak::qt {

// ${ORVAK_REGISTRY_FILE:-<config home>/orvak-registry.ini}
std::string RegistryFilePath(const Environment& env);

class FileRegistry final : public Registry {
public:
    // `env` gives PATH, where the system information tool is looked for.
    FileRegistry(std::string path, Environment env);

    std::optional<RegistryValue> Query(RegistryRoot root, std::string_view key_path,
                                       std::string_view value_name) override;

    // The full path of a system information tool on PATH, nullopt when there is none.
    std::optional<std::string> FindSystemInformationTool() const;

private:
    std::optional<RegistryValue> FromFile(RegistryRoot root, std::string_view key_path,
                                          std::string_view value_name) const;
    std::string path_;
    Environment env_;
};

}  // namespace orvak::qt
