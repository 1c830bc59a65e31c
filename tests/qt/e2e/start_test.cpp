// The real program's starts that open no show: an unknown switch and the settings dialog, on a
// virtual X display of their own.
#include <gtest/gtest.h>

#include <csignal>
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

}  // namespace
}  // namespace orvak::e2e
