// The Qt platform the program asks for: X wherever an X display opens, else Wayland, unless the
// user chose; and what keeps a platform from starting.
#include "linux_program/platform_choice.h"

#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

namespace orvak::linux_program::test {
using qt::TableEnvironment;
namespace {

using Table = std::map<std::string, std::string>;

TEST(PlatformChoice, XWhereverAnXDisplayOpensThenWaylandUnlessTheUserChose) {
    struct Case {
        const char* label;
        Table env;
        std::vector<std::string> args;
        std::set<std::string> usable;  // the platforms that the check passes
        // No platform means that the program adds no switch of its own. The problem then tells the
        // two reasons apart: it is empty where the user's choice or Qt's default may go ahead, and
        // says why where nothing can start.
        std::optional<std::string> platform;
        std::string problem;
    };
    // The set for rows in which both checks pass, so that only the variables and the arguments
    // decide.
    const std::set<std::string> both{"xcb", "wayland"};
    // clang-format off
    const Case cases[] = {
        {"an X session", {{"DISPLAY", ":0"}}, {"/s"}, both, "xcb", ""},
        {"a Wayland session with XWayland", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"},
         {"XDG_SESSION_TYPE", "wayland"}}, {"/s"}, both, "xcb", ""},
        {"XWayland that does not open", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         {"/s"}, {"wayland"}, "wayland", ""},
        {"a Wayland session without X", {{"WAYLAND_DISPLAY", "wayland-0"}}, {"/s"}, both, "wayland", ""},
        {"an empty display", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, both, "wayland", ""},
        {"neither can start: both reasons", {{"DISPLAY", ":9"}, {"WAYLAND_DISPLAY", "w"}}, {}, {},
         std::nullopt, "no xcb; no wayland"},
        {"no display at all", {}, {"/c"}, both, std::nullopt, "no display is named (DISPLAY and WAYLAND_DISPLAY are unset)"},
        {"the user's variable", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, {}, both, std::nullopt, ""},
        {"the user's variable, which cannot start", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         {}, {"xcb"}, std::nullopt, "no wayland"},
        {"the user's list: one of them starts", {{"QT_QPA_PLATFORM", "wayland;xcb"}}, {}, {"xcb"},
         std::nullopt, ""},
        {"the user's variable, empty: Qt's default", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}, {},
         {}, std::nullopt, ""},
        {"the user's switch", {{"DISPLAY", ":0"}}, {"-platform", "wayland", "/s"}, both, std::nullopt, ""},
        {"the user's long switch, a platform the program cannot check",
         {{"DISPLAY", ":0"}}, {"/s", "--platform", "offscreen"}, {}, std::nullopt, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The check is passed in as a function, so the plan is tested without opening a display.
        const QtStart start =
            PlanQtStart(c.args, TableEnvironment(c.env),
                        [&c](const std::string& name) -> std::optional<std::string> {
                            // No value means the platform can start. A platform other than xcb and
                            // wayland passes too, as CheckQtPlatform does for "offscreen" below.
                            if (c.usable.count(name) || (name != "xcb" && name != "wayland"))
                                return std::nullopt;
                            // The reason carries the platform's name, which lets the table show
                            // the order of the checks: "no xcb; no wayland" has X first.
                            return "no " + name;
                        });
        EXPECT_EQ(start.platform, c.platform);
        EXPECT_EQ(start.problem, c.problem);
    }
}

// Without its plugin a platform cannot start, whatever the display: Qt's own folders and those
// the user names are looked in.
TEST(PlatformChoice, APlatformWithoutItsPluginCannotStart) {
    // The new folder is empty and is the only one searched, while both displays are named, so only
    // the missing plugin can be the reason.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const auto env = TableEnvironment({{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}});
    EXPECT_EQ(CheckQtPlatform("wayland", env, {folder}),
              "Qt's Wayland platform plugin is not installed (Debian's package qt6-wayland)");
    EXPECT_EQ(CheckQtPlatform("xcb", env, {folder}),
              "Qt's X11 platform plugin (libqxcb.so) is not installed");
    EXPECT_EQ(CheckQtPlatform("offscreen", env, {folder}), std::nullopt) << "not the program's";

    // The folders of the platform variable and the switch are taken as they are; each item of
    // QT_PLUGIN_PATH gets "/platforms" added, and the empty item in "/a::/b" is dropped.
    const auto folders = PlatformPluginFolders(
        {"/s", "-platformpluginpath", "/mine"},
        TableEnvironment({{"QT_QPA_PLATFORM_PLUGIN_PATH", "/qpa"}, {"QT_PLUGIN_PATH", "/a::/b"}}),
        "/opt/orvak");
    // Only the first four and the last are compared by text, because Qt's own folder, between
    // them, depends on the installation.
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + 4),
              (std::vector<std::string>{"/qpa", "/mine", "/a/platforms", "/b/platforms"}));
    EXPECT_EQ(folders.back(), "/opt/orvak/platforms");
    // Four named by the user, one of Qt's and the program's own.
    EXPECT_EQ(folders.size(), 6u) << "and Qt's own";
}

TEST(PlatformChoice, TheSwitchGoesAfterTheProgramsNameAndTheArgumentsStayAsDelivered) {
    // Arrays and not literals, because argv takes pointers to writable characters; the null at the
    // end is how main receives it.
    char name[] = "orvak-screensaver", s[] = "/s", extra[] = "x y";
    char* argv[] = {name, s, extra, nullptr};
    // Three arguments and the two words of the switch make five. "x y" has to remain one argument.
    QtArguments with(3, argv, "xcb");
    EXPECT_EQ(with.argc(), 5);
    EXPECT_EQ(with.strings(),
              (std::vector<std::string>{"orvak-screensaver", "-platform", "xcb", "/s", "x y"}));
    // The list made here must end in a null pointer at argv[argc], as main's does, since C code
    // may read up to it.
    EXPECT_EQ(with.argv()[5], nullptr);
    EXPECT_STREQ(with.argv()[2], "xcb");

    // Without a platform nothing is inserted, and the count and order stay as they came.
    QtArguments without(3, argv, std::nullopt);
    EXPECT_EQ(without.argc(), 3);
    EXPECT_STREQ(without.argv()[1], "/s");
    EXPECT_EQ(without.argv()[3], nullptr);
}

}  // namespace
}  // namespace orvak::linux_program::test
