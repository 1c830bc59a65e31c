// The desktop around the program's windows.
#pragma once

#include "platform/desktop.h"

namespace orvak::win32 {

class Win32Toolkit;

class Win32Desktop final : public Desktop {
public:
    // The toolkit holds the forms' timers while a modal dialog of the desktop is up.
    explicit Win32Desktop(Win32Toolkit& toolkit) : toolkit_(toolkit) {}

    int MonitorCount() override;
    PixelRect VirtualScreen() override;
    double TwipsPerPixelX() override;
    double TwipsPerPixelY() override;
    std::optional<PixelRect> ClientRectOf(WindowHandle window) override;
    bool TopLevelWindowExists(std::string_view title) override;
    void SetScreenSaverRunning(bool running) override;
    void ShowPointer(bool show) override;
    // VerifyScreenSavePwd of password.cpl, looked up at run time in the program's folder and
    // the system's only; nullopt where it is missing, as on every NT-based Windows.
    std::optional<bool> VerifyScreenSaverPassword(WindowHandle owner) override;
    // PwdChangePasswordA of mpr.dll, looked up at run time as password.cpl is; false where it
    // is missing.
    bool ChangeScreenSaverPassword(WindowHandle owner) override;
    void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    bool StartProgram(std::string_view path) override;
    bool FileExists(std::string_view path) override;
    void OpenAddress(std::string_view address, WindowHandle owner) override;
    [[noreturn]] void EndProcessNow() override;

private:
    Win32Toolkit& toolkit_;
};

}  // namespace orvak::win32
