// Which Qt platform the program runs on, decided before Qt is asked: Qt ends the process with an
// abort and a core dump when its platform plugin is missing or cannot reach its display. The
// instance check, the preview, the top-most show and the X screen saver daemon's windows are
// X's: where an X display is named (XWayland under a Wayland session too) and opens, the program
// runs on X, else on Wayland, unless the user chose a platform of their own.
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/environment.h"

namespace orvak::linux_program {

// Why Qt's platform `name` cannot start here; nullopt when it can, or when the program cannot
// tell (a platform other than xcb and wayland).
using PlatformCheck = std::function<std::optional<std::string>(const std::string& name)>;

struct QtStart {
    // The platform to ask Qt for with its -platform switch; nullopt leaves the choice to the
    // user's QT_QPA_PLATFORM or -platform (`args`, as delivered), or to Qt.
    std::optional<std::string> platform;
    // Not empty when no platform can start: why, in one line.
    std::string problem;
};
// The platforms to try: the user's (QT_QPA_PLATFORM or -platform, parted by ';'), or xcb where
// DISPLAY names a display and wayland where WAYLAND_DISPLAY does, in that order; the first that
// `check` passes is the one.
QtStart PlanQtStart(const std::vector<std::string>& args, const qt::Environment& env,
                    const PlatformCheck& check);

// Qt's folders of platform plugins: QT_QPA_PLATFORM_PLUGIN_PATH, -platformpluginpath, the
// platforms folder of each folder of QT_PLUGIN_PATH, of Qt's own plugins and of the program's
// folder.
std::vector<std::string> PlatformPluginFolders(const std::vector<std::string>& args,
                                               const qt::Environment& env,
                                               const std::string& program_folder);

// The check of xcb and wayland: the plugin's file in one of `folders`, and a connection to the
// display that `env` names (opened and closed again).
std::optional<std::string> CheckQtPlatform(const std::string& name, const qt::Environment& env,
                                           const std::vector<std::string>& folders);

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

// While it lives (around the construction of QApplication), a fatal message of Qt (its
// platform failing to start all the same) ends the program with one line on standard error and
// exit code 1 instead of an abort; Qt's chatter about the platforms it tries is left out.
class QtStartGuard {
public:
    QtStartGuard();
    ~QtStartGuard();
    QtStartGuard(const QtStartGuard&) = delete;
    QtStartGuard& operator=(const QtStartGuard&) = delete;

private:
    QtMessageHandler previous_ = nullptr;
};

}  // namespace orvak::linux_program
