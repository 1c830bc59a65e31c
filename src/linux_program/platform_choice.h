// Which Qt platform the program runs on. The instance check, the preview, the top-most show
// and the X screen saver daemon's windows are X's: where an X display is named (XWayland under
// a Wayland session too), the program runs on X unless the user chose a platform of their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/qt/environment.h"

namespace orvak::linux_program {

// The platform to ask Qt for, in the form of its -platform switch ("xcb", or "xcb;wayland" with
// Wayland to fall back on when the X display cannot be opened); nullopt leaves the choice to Qt,
// or to the user: QT_QPA_PLATFORM set, or -platform among `args` (the arguments as delivered).
std::optional<std::string> ChooseQtPlatform(const std::vector<std::string>& args,
                                            const qt::Environment& env);

// The arguments that QApplication is given: those delivered, with the platform switch after the
// program's name when there is a platform to ask for. It holds them for the application's life.
class QtArguments {
public:
    QtArguments(int argc, char** argv, const std::optional<std::string>& platform);
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }
    const std::vector<std::string>& strings() const { return strings_; }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

}  // namespace orvak::linux_program
