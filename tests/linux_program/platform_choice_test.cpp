// The Qt platform the program asks for: X wherever there is an X display, unless the user chose.
#include "linux_program/platform_choice.h"

#include <gtest/gtest.h>

namespace orvak::linux_program::test {
using qt::TableEnvironment;
namespace {

using Table = std::map<std::string, std::string>;

TEST(PlatformChoice, XWhereverThereIsAnXDisplayUnlessTheUserChose) {
    struct Case {
        const char* label;
        Table env;
        std::vector<std::string> args;
        std::optional<std::string> platform;
    };
    // clang-format off
    const Case cases[] = {
        {"an X session", {{"DISPLAY", ":0"}}, {"/s"}, "xcb"},
        {"a Wayland session with XWayland", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"},
         {"XDG_SESSION_TYPE", "wayland"}}, {"/s"}, "xcb;wayland"},
        {"a Wayland session without X", {{"WAYLAND_DISPLAY", "wayland-0"}}, {"/s"}, std::nullopt},
        {"an empty display", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, std::nullopt},
        {"no display at all", {}, {"/c"}, std::nullopt},
        {"the user's variable", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, {}, std::nullopt},
        {"the user's variable, empty", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}, {}, std::nullopt},
        {"the user's switch", {{"DISPLAY", ":0"}}, {"-platform", "wayland", "/s"}, std::nullopt},
        {"the user's long switch", {{"DISPLAY", ":0"}}, {"/s", "--platform", "offscreen"}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ChooseQtPlatform(c.args, TableEnvironment(c.env)), c.platform) << c.label;
}

TEST(PlatformChoice, TheSwitchGoesAfterTheProgramsNameAndTheArgumentsStayAsDelivered) {
    char name[] = "orvak-screensaver", s[] = "/s", extra[] = "x y";
    char* argv[] = {name, s, extra, nullptr};
    QtArguments with(3, argv, "xcb");
    EXPECT_EQ(with.argc(), 5);
    EXPECT_EQ(with.strings(),
              (std::vector<std::string>{"orvak-screensaver", "-platform", "xcb", "/s", "x y"}));
    EXPECT_EQ(with.argv()[5], nullptr);
    EXPECT_STREQ(with.argv()[2], "xcb");

    QtArguments without(3, argv, std::nullopt);
    EXPECT_EQ(without.argc(), 3);
    EXPECT_STREQ(without.argv()[1], "/s");
    EXPECT_EQ(without.argv()[3], nullptr);
}

}  // namespace
}  // namespace orvak::linux_program::test
