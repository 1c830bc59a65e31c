// The real program's starts that open no show: an unknown switch and the settings dialog, on a
// virtual X display of their own.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "harness.h"

namespace orvak::e2e {
namespace {

// An unknown switch puts up its message box, titled with the program's title; OK (Return)
// ends the program with exit code 0.
TEST(StartTest, AnUnknownSwitchShowsItsMessageAndOkEndsTheProgram) {
    Sandbox sandbox;
    Xvfb x(640, 480);
    auto program = sandbox.Start(x, {"/x"});
    ASSERT_TRUE(WaitUntil([&] { return x.FindTopLevel("Orvak Screen Saver").has_value(); }, 30s))
        << "no message box";
    ASSERT_TRUE(program->Running());
    // The box takes the keyboard once it is up; press until it has gone, with a deadline.
    std::optional<int> code;
    for (int i = 0; i < 20 && !code; ++i) {
        x.Key("Return");
        code = program->WaitExit(500ms);
    }
    EXPECT_EQ(code, std::optional<int>(0));
}

// The settings dialog ends on SIGTERM, with exit code 0.
TEST(StartTest, SigtermEndsTheSettingsDialog) {
    Sandbox sandbox;
    Xvfb x(640, 480);
    auto program = sandbox.Start(x, {"/c"});
    ASSERT_TRUE(
        WaitUntil([&] { return x.FindTopLevel("Orvak Screen Saver Options").has_value(); }, 30s))
        << "no settings dialog";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitExit(10s), std::optional<int>(0));
}

// --help and --version need no display: the program answers on the terminal and ends with 0.
TEST(StartTest, HelpAndVersionAnswerWithoutADisplay) {
    Sandbox sandbox;
    for (const char* which : {"--help", "--version"}) {
        const fs::path log = sandbox.folder() / (std::string(which + 2) + ".log");
        Process program({sandbox.program().string(), which}, {{"PATH", "/usr/bin:/bin"}}, log);
        EXPECT_EQ(program.WaitExit(10s), std::optional<int>(0)) << which;
        std::ifstream in(log);
        const std::string said((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(said.starts_with(which == std::string("--help") ? "Usage: orvak-screensaver"
                                                                    : "orvak-screensaver 1."))
            << which << ": " << said;
    }
}

// With no display, a display that cannot be reached or a platform Qt cannot start, the program
// says so in one line on standard error and ends with 1 rather than aborting in the toolkit; an
// unknown switch there gets the program's own message.
TEST(StartTest, WithoutADisplayTheProgramSaysWhyAndEndsWith1) {
    Sandbox sandbox;
    TempDir runtime;  // a runtime folder with no compositor's socket in it
    // A display number that no server holds.
    int free_display = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free_display))) ++free_display;
    const std::string dead_x = ":" + std::to_string(free_display);
    struct Case {
        const char* label;
        const char* which;
        std::map<std::string, std::string> env;
        std::string said;
    };
    const Case cases[] = {
        {"no display, an unknown switch",
         "--bogus",
         {},
         "orvak-screensaver: Unknown command-line arguments: [--bogus]\n"},
        {"no display, the show",
         "/s",
         {},
         "orvak-screensaver: no display to show a window on (DISPLAY and WAYLAND_DISPLAY are "
         "unset); try orvak-screensaver --help\n"},
        {"a dead X display",
         "/s",
         {{"DISPLAY", dead_x}},
         "orvak-screensaver: cannot show a window: the X display " + dead_x +
             " cannot be opened\n"},
        {"a dead X display, an unknown switch",
         "/x",
         {{"DISPLAY", dead_x}},
         "orvak-screensaver: Unknown command-line arguments: [/x]\n"},
        {"a Wayland display with no socket",
         "/s",
         {{"WAYLAND_DISPLAY", "orvak-none"}},
         "orvak-screensaver: cannot show a window: the Wayland display orvak-none cannot be "
         "reached\n"},
        {"neither reachable",
         "/c",
         {{"DISPLAY", dead_x}, {"WAYLAND_DISPLAY", "orvak-none"}},
         "orvak-screensaver: cannot show a window: the X display " + dead_x +
             " cannot be opened; the Wayland display orvak-none cannot be reached\n"},
        {"a platform Qt does not have",
         "/s",
         {{"QT_QPA_PLATFORM", "orvak-none"}},
         "orvak-screensaver: cannot show a window: no Qt platform plugin could start "
         "(QT_QPA_PLATFORM=orvak-none)\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::map<std::string, std::string> env = c.env;
        env["PATH"] = "/usr/bin:/bin";
        env["XDG_RUNTIME_DIR"] = runtime.path().string();
        env["HOME"] = sandbox.folder().string();
        const fs::path log = sandbox.folder() / ("no-display-" + std::to_string(++run) + ".log");
        Process program({sandbox.program().string(), c.which}, env, log);
        EXPECT_EQ(program.WaitExit(10s), std::optional<int>(1));
        std::ifstream in(log);
        const std::string out((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(out, c.said);
    }
}

}  // namespace
}  // namespace orvak::e2e
