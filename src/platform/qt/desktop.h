// The desktop services of the Linux build.
#pragma once

#include "platform/desktop.h"

namespace orvak::qt {

class QtToolkit;

class QtDesktop final : public Desktop {
public:
    explicit QtDesktop(QtToolkit& toolkit) : toolkit_(toolkit) {}

    int MonitorCount() override;
    PixelRect VirtualScreen() override;
    double TwipsPerPixelX() override;
    double TwipsPerPixelY() override;
    std::optional<PixelRect> ClientRectOf(WindowHandle window) override;
    bool TopLevelWindowExists(std::string_view title) override;
    // Nothing to tell: on Linux the screen saver daemon knows it started us.
    void SetScreenSaverRunning(bool) override {}
    void ShowPointer(bool show) override;
    // The desktop's locker asks for the password, not the program.
    std::optional<bool> VerifyScreenSaverPassword(WindowHandle) override { return std::nullopt; }
    bool ChangeScreenSaverPassword(WindowHandle) override { return false; }
    void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    bool StartProgram(std::string_view path) override;
    bool FileExists(std::string_view path) override;
    void OpenAddress(std::string_view address, WindowHandle owner) override;
    [[noreturn]] void EndProcessNow() override;

private:
    QtToolkit& toolkit_;
};

}  // namespace orvak::qt
