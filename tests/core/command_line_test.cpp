// The command line: run modes, window handles, the unknown-command message, a second show.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "scripted_random.h"
#include "startup/program.h"
#include "startup/command_line.h"

namespace orvak {
namespace {

using fake::FakePlatform;

// Follows a start of the program from the raw command line to the window, message or process end
// it leads to. The first two tests feed tables of text to the parsing functions alone. The others
// build a Start, adjust the facts and the desktop of its fake platform, call Go() and read the
// result from the fakes. Those adjustments have to come before Go(), because Main() acts on them
// there.
TEST(CommandLine, ModeLetterIsTheSecondCharacterOfTheTrimmedUpperCasedLine) {
    struct Case {
        const char* line;
        RunMode mode;
        // clang-format off
    } cases[] = {
        {"", RunMode::Settings},          {"s", RunMode::Settings},
        {"/c", RunMode::Settings},        {"/c:1234", RunMode::Settings},
        {"/s", RunMode::FullScreen},      {"/S", RunMode::FullScreen},
        {"-s", RunMode::FullScreen},      {"xs", RunMode::FullScreen},
        {"  /s  ", RunMode::FullScreen},  {"/sx", RunMode::FullScreen},
        {"/p 1234", RunMode::Preview},    {"/l 1234", RunMode::Preview},
        {"/a 1234", RunMode::ChangePassword},
        {"/x", RunMode::Unrecognised},    {"/ s", RunMode::Unrecognised},
        {"/1", RunMode::Unrecognised},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ModeOf(NormaliseCommandLine(c.line)), c.mode)
            << "command line [" << c.line << "]";
}

// Only digits at the very end of the text count, apart from blanks after them: "/P 12 34" gives
// 34, while "/P 12X" gives nothing because a letter follows. The largest handle is 2147483647, and
// a bigger number yields no handle instead of a wrapped one. Zero is a parsed handle and differs
// from having no digits.
TEST(CommandLine, ParseWindowHandleReadsTheLastRunOfDigits) {
    struct Case {
        const char* text;
        std::optional<WindowHandle> handle;
        // clang-format off
    } cases[] = {
        {"/P 1234", 1234},       {"/P:1234", 1234},      {"/P1234", 1234},
        {"/P 001234", 1234},     {"/P 12 34", 34},       {"  /P 77  ", 77},
        {"2147483647", 2147483647},
        {"/P 2147483648", std::nullopt},                 // does not fit 32 bits
        {"/P 99999999999999999999", std::nullopt},
        {"/P", std::nullopt},    {"/P 12X", std::nullopt}, {"", std::nullopt},
        {"/P 0", 0},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ParseWindowHandle(c.text), c.handle) << c.text;
}

// One start of the program on a platform of its own. The constructor sets only the command line,
// which leaves room to change p before Go() creates the Program and runs it.
struct Start {
    explicit Start(const std::string& line) { p.facts.command_line = line; }
    void Go() {
        program = std::make_unique<Program>(p.platform, std::make_unique<fake::ScriptedRandom>());
        program->Main();
    }
    // Declared before program and therefore destroyed after it, since the Program is built on
    // p.platform.
    FakePlatform p;
    std::unique_ptr<Program> program;
};

// The mode is chosen from the trimmed, upper-cased line, but the message quotes the original. " /
// s " has a blank as its second character once trimmed, so it matches no mode, and its outer
// blanks still appear between the brackets.
TEST(CommandLine, UnknownSwitchShowsTheLineAsDeliveredAndOpensNoWindow) {
    for (const char* line : {"/x", " / s ", "/Q 12"}) {
        Start r(line);
        r.Go();
        ASSERT_EQ(r.p.desktop.messages.size(), 1u) << line;
        EXPECT_EQ(r.p.desktop.messages[0].text,
                  std::string("Unknown command-line arguments: [") + line + "]");
        EXPECT_EQ(r.p.desktop.messages[0].caption, "Orvak Screen Saver");
        EXPECT_EQ(r.p.desktop.messages[0].icon, MessageIcon::Critical);
        EXPECT_TRUE(r.p.toolkit.OpenForms().empty());
    }
}

// A handle after the switch has no effect here: "/c:1234" leaves embedded_in at 0 just as the
// empty line does.
TEST(CommandLine, SettingsModeOpensTheDialogWithoutOwnerAndIgnoresTheHandle) {
    for (const char* line : {"", "s", "/c", "/c:1234", "/C 99"}) {
        Start r(line);
        r.Go();
        auto forms = r.p.toolkit.OpenForms();
        ASSERT_EQ(forms.size(), 1u) << line;
        EXPECT_EQ(forms[0]->spec.name, "FormConfig");
        EXPECT_TRUE(forms[0]->shown);
        EXPECT_EQ(forms[0]->embedded_in, 0);
        EXPECT_FALSE(r.program->state().PreviewMode);
    }
}

TEST(CommandLine, FullScreenCoversTheVirtualScreenAndIsTopmost) {
    Start r("/s");
    r.p.desktop.monitors = 2;
    // A negative left edge occurs when a monitor stands to the left of the primary one. It has to
    // reach the window unchanged, or that monitor would stay uncovered.
    r.p.desktop.virtual_screen = {-1280, 0, 2304, 1024};
    r.Go();
    fake::FakeForm* show = r.p.toolkit.FindOpen("FormDisplay");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->caption, "Running Screen Saver");
    EXPECT_TRUE(show->shown);
    // The normal state goes together with explicit bounds. The next test has the opposite pair, a
    // maximised window without bounds.
    EXPECT_EQ(show->state, WindowState::Normal);
    ASSERT_TRUE(show->outer);
    EXPECT_EQ(*show->outer, (PixelRect{-1280, 0, 2304, 1024}));
    EXPECT_TRUE(show->topmost);
    EXPECT_FALSE(r.program->state().PreviewMode);
}

TEST(CommandLine, FullScreenWithoutMonitorCountStaysMaximisedAndIsStillTopmost) {
    Start r("/s");
    // A count of 0 stands for a platform that reports no monitors. No outer rectangle is set then,
    // and maximising takes its place.
    r.p.desktop.monitors = 0;
    r.Go();
    fake::FakeForm* show = r.p.toolkit.FindOpen("FormDisplay");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->state, WindowState::Maximized);
    EXPECT_FALSE(show->outer);
    EXPECT_TRUE(show->topmost);
}

// Two conditions must hold together: another instance is running, and a top-level window carries
// the title of a running show. The instance alone could be a preview or the settings dialog, and
// the title alone could belong to another program.
TEST(CommandLine, SecondFullScreenStartEndsAtOnceOnlyWhenAShowRuns) {
    struct Case {
        bool another_instance;
        const char* other_window;
        bool ends;
        // clang-format off
    } cases[] = {
        {true, "Running Screen Saver", true},
        {true, "Preview Screen Saver", false},        // the other instance is a preview
        {true, "Orvak Screen Saver Options", false},  // or the settings dialog
        {false, "Running Screen Saver", false},       // a window of some other program
        {false, nullptr, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        Start r("/s");
        r.p.facts.another_instance = c.another_instance;
        // A null title adds no window, so that case starts on a desktop without any other titled
        // window.
        if (c.other_window) r.p.desktop.other_top_level_titles.insert(c.other_window);
        r.Go();
        EXPECT_EQ(r.p.desktop.ended_process, c.ends ? 1 : 0) << c.other_window;
        EXPECT_EQ(r.p.toolkit.FindOpen("FormDisplay") == nullptr, c.ends) << c.other_window;
        if (c.ends) {
            EXPECT_TRUE(r.p.toolkit.forms.empty());
            EXPECT_TRUE(r.p.desktop.calls.empty()) << "nothing set up before the check";
        }
    }
}

// The letters P and L lead to the same preview, and the handle may follow a blank or a colon. The
// show takes its client size, 152 by 112, from the host window and is not topmost, because it
// lives inside that window.
TEST(CommandLine, PreviewEmbedsTheShowAtTheHostsClientSize) {
    for (const char* line : {"/p 1234", "/l 1234", "/P:1234"}) {
        Start r(line);
        r.p.desktop.host_windows[1234] = {0, 0, 152, 112};
        r.Go();
        fake::FakeForm* show = r.p.toolkit.FindOpen("FormDisplay");
        ASSERT_NE(show, nullptr) << line;
        EXPECT_EQ(show->caption, "Preview Screen Saver");
        EXPECT_EQ(show->embedded_in, 1234);
        EXPECT_EQ(show->client_width, 152);
        EXPECT_EQ(show->client_height, 112);
        EXPECT_FALSE(show->topmost);
        EXPECT_TRUE(r.program->state().PreviewMode);
    }
}

TEST(CommandLine, PreviewWithoutAUsableHostEndsWithoutWindowOrMessage) {
    // No digits, a number too large, and a handle that names no window: nothing would ever
    // close such a preview, so the program ends at once.
    for (const char* line : {"/p", "/p 12x", "/p 3000000000", "/p 4321"}) {
        Start r(line);
        // Window 1234 exists in each case, so handle 4321 fails because it names no window and not
        // because the desktop has none.
        r.p.desktop.host_windows[1234] = {0, 0, 152, 112};
        r.Go();
        EXPECT_TRUE(r.p.toolkit.forms.empty()) << line;
        EXPECT_TRUE(r.p.desktop.messages.empty()) << line;
    }
}

// With a handle, the owner is passed on once and no form is created. Without one there is no owner
// to pass on, so the start ends without a call to the platform and without a message.
TEST(CommandLine, ChangePasswordHandsTheOwnerToThePlatformAndEnds) {
    Start r("/a 1234");
    r.Go();
    EXPECT_EQ(r.p.desktop.change_password_owners, std::vector<WindowHandle>{1234});
    EXPECT_TRUE(r.p.toolkit.forms.empty());

    Start none("/a");
    none.Go();
    EXPECT_TRUE(none.p.desktop.change_password_owners.empty());
    EXPECT_TRUE(none.p.desktop.messages.empty());
}

TEST(CommandLine, HostedShowDrawsInTheHostWindowWithoutAnInstanceCheck) {
    Start r("/c");  // the command line is not looked at
    // The hosted fact wins over the command line, which would otherwise open the settings. The
    // other instance and the running show's title, which together end a second full-screen start,
    // are both present here and must not stop this one.
    r.p.facts.hosted = HostedShow{.window = 77};
    r.p.facts.another_instance = true;
    r.p.desktop.other_top_level_titles.insert("Running Screen Saver");
    r.p.desktop.host_windows[77] = {0, 0, 1920, 1080};
    r.Go();
    fake::FakeForm* show = r.p.toolkit.FindOpen("FormDisplay");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->embedded_in, 77);
    EXPECT_EQ(show->client_width, 1920);
    // Being embedded does not by itself make the show a preview: PreviewMode stays false, and
    // HostOwnsInput is set instead.
    EXPECT_FALSE(r.program->state().PreviewMode);
    EXPECT_TRUE(r.program->state().HostOwnsInput);
    EXPECT_EQ(r.p.desktop.ended_process, 0);
}

}  // namespace
}  // namespace orvak
