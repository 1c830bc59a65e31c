// About: the About box with its animation, web link and system information launcher.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/form.h"
#include "platform/platform.h"
#include "startup/program_window.h"

namespace orvak {

inline constexpr std::string_view kSysInfoUnavailable =
    "System Information Is Unavailable At This Time";
inline constexpr std::string_view kSysInfoPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr std::string_view kSysInfoPathValue = "PATH";
inline constexpr std::string_view kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr std::string_view kSysInfoFolderValue = "MSINFO";
inline constexpr std::string_view kSysInfoProgram = "MSINFO32.EXE";

// A value that the registry reports as read but with no data at all: there is nothing to cut
// the terminating NUL from.
class EmptyRegistryValue : public std::runtime_error {
public:
    EmptyRegistryValue() : std::runtime_error("registry value without data") {}
};

// Reads one value into a buffer of 1024 characters. True when it was read: a text value
// (REG_SZ) gives its text without its terminating NUL (a text stored without one comes back
// whole); a REG_DWORD gives "&h" and the hexadecimal digits of its bytes from the last to the
// first (two digits a byte, the dropped terminating zero byte not counted); any other type leaves
// KeyVal as it was. False, with KeyVal empty, when the key or the value is missing or the value
// is longer than 1024 bytes. Throws EmptyRegistryValue for a value of no bytes.
// The key is opened for reading only.
bool GetKeyValue(Registry& registry, RegistryRoot KeyRoot, std::string_view KeyName,
                 std::string_view SubKeyRef, std::string& KeyVal);

// Starts the system information tool that the registry names, or tells the user that there is
// none.
void StartSysInfo(Platform& platform);

class About final : public ProgramWindow {
public:
    // The window's own values.
    struct Values {
        // The frame that the next tick shows, 1 to 7: Image1(NextFrame - 1).
        std::int16_t NextFrame = 1;
    };

    explicit About(WindowContext& context);
    ~About() override;

    // Builds the window, runs its load handling and shows it without blocking.
    void Show();
    void OnEvent(const Event& event) override;
    const Values& values() const { return values_; }

private:
    void NextAnimationFrame();

    Values values_;
};

}  // namespace orvak
