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

// With no display an unknown switch is said on standard error, and the program ends with 1
// rather than aborting in the toolkit; so does a show that has nowhere to go.
TEST(StartTest, WithoutADisplayTheProgramSaysWhyAndEndsWith1) {
    Sandbox sandbox;
    for (const auto& [which, said] :
         {std::pair{"--bogus", "orvak-screensaver: Unknown command-line arguments: [--bogus]\n"},
          std::pair{"/s", "orvak-screensaver: no display"}}) {
        const fs::path log = sandbox.folder() / (std::string("no-display") + (which + 1) + ".log");
        Process program({sandbox.program().string(), which}, {{"PATH", "/usr/bin:/bin"}}, log);
        EXPECT_EQ(program.WaitExit(10s), std::optional<int>(1)) << which;
        std::ifstream in(log);
        const std::string out((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(out.starts_with(said)) << which << ": " << out;
    }
}

}  // namespace
}  // namespace orvak::e2e
