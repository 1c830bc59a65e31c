/*
 * Tries out the Qt platforms before QApplication is built, so that a failure becomes a line of
 * text. PlanQtStart lists the candidates and puts each to the check it is given; CheckQtPlatform,
 * the check for real displays, looks for the plugin file in the folders from PlatformPluginFolders
 * and then opens a trial connection. The platform chosen goes to Qt through QtArguments, and
 * QtStartGuard covers what can still fail during the construction. Results are passed as values;
 * the one thing changed for the whole process is Qt's message handler, while a guard lives.
 */
#include "linux_program/platform_choice.h"

#include <wayland-client.h>

#include <QLibraryInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Xlib last: its macros (Status, None, Bool) clash with Qt's names.
#include <X11/Xlib.h>

namespace orvak::linux_program {

namespace {

// A variable set to nothing counts the same as one that is unset.
bool Named(const std::optional<std::string>& value) { return value && !value->empty(); }

// Empty parts are dropped: "xcb;;wayland" gives two parts, and "" or ";" gives none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // At the last part `end` is npos; the length is then huge and substr cuts it to the end of
        // the text.
        const std::string part = text.substr(start, end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The value after `name` among the arguments (-name or --name), nullopt when it is not there.
std::optional<std::string> SwitchValue(const std::vector<std::string>& args,
                                       const std::string& name) {
    // A switch that comes last has no value and is not matched. Writing i + 1 < size, not i < size
    // - 1, keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "-" + name || args[i] == "--" + name) return args[i + 1];
    return std::nullopt;
}

// One of the files in one of the folders is enough. The error_code form makes a folder that is
// missing or unreadable count as "not there" instead of throwing.
bool PluginIn(const std::vector<std::string>& folders, std::initializer_list<const char*> files) {
    std::error_code error;
    for (const std::string& folder : folders)
        for (const char* file : files)
            if (std::filesystem::is_regular_file(folder + "/" + file, error)) return true;
    return false;
}

std::optional<std::string> CheckX(const qt::Environment& env,
                                  const std::vector<std::string>& folders) {
    if (!PluginIn(folders, {"libqxcb.so"}))
        return "Qt's X11 platform plugin (libqxcb.so) is not installed";
    const auto display = env("DISPLAY");
    if (!Named(display)) return "no X display is named (DISPLAY is unset)";
    Display* x = XOpenDisplay(display->c_str());
    if (!x) return "the X display " + *display + " cannot be opened";
    XCloseDisplay(x);
    return std::nullopt;
}

std::optional<std::string> CheckWayland(const qt::Environment& env,
                                        const std::vector<std::string>& folders) {
    if (!PluginIn(folders, {"libqwayland-generic.so", "libqwayland-egl.so"}))
        return "Qt's Wayland platform plugin is not installed (Debian's package qt6-wayland)";
    // A socket handed down by the compositor is taken by the first connection made with it:
    // that one is Qt's.
    if (Named(env("WAYLAND_SOCKET"))) return std::nullopt;
    const std::string name = env("WAYLAND_DISPLAY").value_or("wayland-0");
    wl_display* display = wl_display_connect(name.c_str());
    if (!display) return "the Wayland display " + name + " cannot be reached";
    wl_display_disconnect(display);
    return std::nullopt;
}

// The fatal case is tested before the category, since a fatal message from qt.qpa would otherwise
// be filtered out and Qt would go on to abort.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        std::fprintf(
            stderr,
            "orvak-screensaver: cannot show a window: no Qt platform plugin could start%s%s%s\n",
            chosen ? " (QT_QPA_PLATFORM=" : "", chosen ? chosen : "", chosen ? ")" : "");
        // _exit does not flush stdio, so the line is pushed out first. It also skips destructors
        // and exit handlers, which suits a QApplication that is only half built.
        std::fflush(stderr);
        ::_exit(1);
    }
    if (context.category && std::string_view(context.category).starts_with("qt.qpa")) return;
    std::fprintf(stderr, "%s\n",
                 qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

QtStart PlanQtStart(const std::vector<std::string>& args, const qt::Environment& env,
                    const PlatformCheck& check) {
    std::optional<std::string> users = env("QT_QPA_PLATFORM");
    // The switch overrides the variable, as it does in Qt.
    if (const auto value = SwitchValue(args, "platform")) users = value;
    std::vector<std::string> candidates;
    if (users) {
        candidates = Split(*users, ';');
    } else {
        if (Named(env("DISPLAY"))) candidates.push_back("xcb");
        if (Named(env("WAYLAND_DISPLAY"))) candidates.push_back("wayland");
    }
    // The user's value can be set and still name nothing, such as ""; that is no failure, so the
    // problem stays empty and the start goes ahead.
    if (candidates.empty()) {
        if (users) return {};  // Qt's own default, as the user left it
        return {std::nullopt, "no display is named (DISPLAY and WAYLAND_DISPLAY are unset)"};
    }
    std::string problems;
    for (const std::string& name : candidates) {
        const auto why = check(name);
        // A choice of the user's is not passed on, because Qt reads it itself, whole list and all.
        // With both displays named, a failing xcb and a working wayland, the result is "wayland"
        // with no problem, and the reason xcb failed is dropped.
        if (!why) return {users ? std::nullopt : std::optional(name), {}};
        problems += (problems.empty() ? "" : "; ") + *why;
    }
    return {std::nullopt, problems};
}

std::vector<std::string> PlatformPluginFolders(const std::vector<std::string>& args,
                                               const qt::Environment& env,
                                               const std::string& program_folder) {
    std::vector<std::string> folders;
    if (const auto path = env("QT_QPA_PLATFORM_PLUGIN_PATH"); Named(path)) folders.push_back(*path);
    if (const auto path = SwitchValue(args, "platformpluginpath")) folders.push_back(*path);
    // Split skips empty entries, so "/a::/b" adds /a/platforms and /b/platforms but never a bare
    // /platforms.
    for (const std::string& folder : Split(env("QT_PLUGIN_PATH").value_or(""), ':'))
        folders.push_back(folder + "/platforms");
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    folders.push_back(program_folder + "/platforms");
    return folders;
}

std::optional<std::string> CheckQtPlatform(const std::string& name, const qt::Environment& env,
                                           const std::vector<std::string>& folders) {
    if (name == "xcb") return CheckX(env, folders);
    if (name == "wayland" || name == "wayland-egl" || name == "wayland-generic")
        return CheckWayland(env, folders);
    // Other names, such as offscreen, pass unchecked; if one fails after all, QtStartGuard reports
    // it.
    return std::nullopt;
}

QtArguments::QtArguments(int argc, char** argv, const std::optional<std::string>& platform) {
    for (int i = 0; i < argc; ++i) {
        strings_.emplace_back(argv[i]);
        // For "prog -x" and xcb the list becomes prog, -platform, xcb, -x, and argc_ is 4.
        if (i == 0 && platform) {
            strings_.emplace_back("-platform");
            strings_.push_back(*platform);
        }
    }
    // Pointers are taken only once strings_ is complete: growing the vector moves the strings, and
    // a short string keeps its text inside itself. The closing null follows the argv convention
    // and is not counted in argc_.
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
    argc_ = static_cast<int>(strings_.size());
}

QtStartGuard::QtStartGuard() : previous_(qInstallMessageHandler(OnQtMessage)) {}

// The handler is process-wide, so the previous one returns as soon as the application stands;
// later messages take their usual way.
QtStartGuard::~QtStartGuard() { qInstallMessageHandler(previous_); }

}  // namespace orvak::linux_program
