// The input watch: the full-screen set-up, the half-second guard, the movement filter, the
// password prompt and the clean-up however the window closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show_fixture.h"

namespace orvak {
namespace {

using showtest::ShowRun;
using Calls = std::vector<std::string>;

// The show looks this value up under the current user. The fake registry logs a lookup as key,
// backslash, value, which is the text the first test compares with.
constexpr const char* kDesktopKey = "Control Panel\\Desktop";
constexpr const char* kPasswordValue = "ScreenSaveUsePassword";

// A show on a 2 x 2 grid with one picture. The constructor only prepares the fakes, so a test can
// still change the clock, registry or command line before it calls Start.
struct InputRun : ShowRun {
    explicit InputRun(bool password = false) {
        Store("1");
        Pictures({"a.jpg"});
        if (password)
            p.registry.SetString(RegistryRoot::CurrentUser, kDesktopKey, kPasswordValue, "1");
    }
    fake::FakeDesktop& desktop() { return p.desktop; }
    // Counts prompts that were put up, whatever their answer, from the desktop's call log.
    int Prompts() {
        int n = 0;
        for (const auto& c : p.desktop.calls) n += c == "password" ? 1 : 0;
        return n;
    }
};

TEST(ShowInput, FullScreenHidesThePointerAndTellsThePlatformThenGivesBothBack) {
    InputRun run;
    run.Start();
    // Comparing the whole log pins the order and also rules out extra calls.
    EXPECT_EQ(run.desktop().calls, (Calls{"running 1", "pointer -"}));
    EXPECT_EQ(run.p.registry.queries, Calls{"Control Panel\\Desktop\\ScreenSaveUsePassword"});
    EXPECT_TRUE(run.state().MusicAllowed);
    run.At(5000);
    run.show().Key();
    EXPECT_FALSE(run.Open());
    EXPECT_EQ(run.desktop().calls, (Calls{"running 1", "pointer -", "pointer +", "running 0"}));
    // The count is a balance of hides and shows: -1 while hidden, 0 once given back.
    EXPECT_EQ(run.desktop().pointer_count, 0);
    EXPECT_EQ(run.desktop().running_flag, false);
}

TEST(ShowInput, CleanUpRunsHoweverTheWindowCloses) {
    {
        InputRun run;
        run.Start();
        run.show().Close();  // closed by the platform, not by input
        EXPECT_EQ(run.desktop().pointer_count, 0);
        EXPECT_EQ(run.desktop().running_flag, false);
    }
    fake::FakePlatform* platform = nullptr;
    auto run = std::make_unique<InputRun>();
    run->Start();
    // Points into the fixture, not the program. The fixture outlives the reset below, so the
    // desktop can still be read afterwards.
    platform = &run->p;
    run->program.reset();  // the program goes away with the show still open
    EXPECT_EQ(platform->desktop.pointer_count, 0);
    EXPECT_EQ(platform->desktop.running_flag, false);
}

TEST(ShowInput, EachInputEventEndsTheShowOnItsOwn) {
    struct Case {
        const char* label;
        Event event;
        // clang-format off
    } cases[] = {
        {"key down", {.kind = EventKind::KeyDown}},
        {"key press", {.kind = EventKind::KeyPress}},
        {"mouse down", {.kind = EventKind::MouseDown}},
        {"click on the form", {.kind = EventKind::Click}},
        {"click on a tile", {.kind = EventKind::Click, .control = "Image1", .index = 3}},
        {"click on a message", {.kind = EventKind::Click, .control = "Label2"}},
        {"mouse down on a tile", {.kind = EventKind::MouseDown, .control = "Image1", .index = 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new run per event: a show already closed by one event would make the next one pass
        // without testing it.
        InputRun run;
        run.Start();
        run.At(2000);
        run.show().Send(c.event);
        EXPECT_FALSE(run.Open()) << c.label;
    }
}

TEST(ShowInput, InputInTheFirstHalfSecondIsIgnored) {
    // Singles near 43200 lie 1/256 s apart. 43200.490 rounds to 43200.488, inside the guard, while
    // 43200.499 rounds up to 43200.5 and ends the show. In the midnight case, 86399.8 plus 300 ms
    // wraps to about 0.1, far below the stamp, and the input must count all the same.
    struct Case {
        double start_seconds;
        std::int64_t at_ms;
        bool ends;
        // clang-format off
    } cases[] = {
        {43200, 0, false},    {43200, 300, false},  {43200, 490, false},
        {43200, 500, true},   {43200, 2000, true},
        // In single precision 43200.499 reads as 43200.5: past the guard.
        {43200, 499, true},
        // Started just before midnight: the clock starts again from 0, below the stamp.
        {86399.8, 100, false}, {86399.8, 300, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        InputRun run;
        // Has to be set before Start, because the guard is measured from the time the show starts.
        run.p.clock.start_seconds = c.start_seconds;
        run.Start();
        run.At(c.at_ms);
        run.show().Key();
        EXPECT_EQ(!run.Open(), c.ends) << c.start_seconds << " + " << c.at_ms << " ms";
    }
}

TEST(ShowInput, OnlyARealMovementOfTheMouseEndsTheShow) {
    struct Move {
        double x, y;
    };
    // A move is measured against the recorded position, axis by axis: a difference of exactly 1 is
    // let through, 1.25 is not. In the cases that end the show, the last move is the deciding one.
    // The two corner cases belong together: the first shows that 600,400 is merely recorded after
    // 0,0, the second that 3 pixels from there count.
    struct Case {
        const char* label;
        std::vector<Move> moves;
        bool ends;
        // clang-format off
    } cases[] = {
        {"first move only records", {{900, 700}}, false},
        {"steps of one pixel", {{500, 300}, {501, 301}, {502, 302}, {503, 301}, {503, 300},
                                {502.5, 299.25}, {501.5, 300}}, false},
        {"two pixels across", {{500, 300}, {502, 300}}, true},
        {"two pixels down", {{500, 300}, {500, 298}}, true},
        {"one and a bit", {{500, 300}, {501.25, 300}}, true},
        {"a jump to the corner", {{500, 300}, {500, 301}, {0, 0}}, true},
        {"from the corner", {{1, 1}, {0, 0}, {600, 400}}, false},
        {"from the corner on", {{1, 1}, {0, 0}, {600, 400}, {603, 400}}, true},
        // Only both coordinates at 0 record anew: the left and the top edge are places like any.
        {"from the left edge", {{0, 300}, {600, 300}}, true},
        {"from the top edge", {{500, 0}, {500, 40}}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        InputRun run;
        run.Start();
        // Past the guard, so a show that stays open does so because of the movement filter.
        run.At(1000);
        for (const Move& m : c.moves) run.show().MouseMove(m.x, m.y);
        EXPECT_EQ(!run.Open(), c.ends) << c.label;
    }
    // A long walk of one-pixel steps goes far, and never ends the show.
    InputRun run;
    run.Start();
    run.At(1000);
    // Integer division moves y on every second step, so neither axis changes by more than 1. The
    // walk ends at 600,300, which passes only if the recorded position follows small steps.
    // Starting at 1 keeps it off 0,0, where the position would be recorded anew.
    for (int i = 1; i <= 600; ++i) run.show().MouseMove(i, i / 2);
    EXPECT_TRUE(run.Open());
}

TEST(ShowInput, RefusedPasswordKeepsTheShowAndTheNextInputPromptsAtOnce) {
    InputRun run(true);
    run.Start();
    std::vector<int> pointer_in_prompt;
    // Samples the pointer balance while the prompt is up; the log alone gives only the order of
    // calls.
    run.desktop().during_prompt = [&] { pointer_in_prompt.push_back(run.desktop().pointer_count); };
    run.At(2000);
    run.show().Send({.kind = EventKind::KeyDown});
    EXPECT_TRUE(run.Open());
    EXPECT_EQ(run.desktop().pointer_count, -1) << "hidden again";
    // No half-second guard after a prompt.
    run.show().Send({.kind = EventKind::KeyDown});
    EXPECT_EQ(run.Prompts(), 2);
    // The two prompts before had no answer queued, which counts as a refusal; this one is
    // accepted.
    run.desktop().password_answers = {true};
    run.show().Send({.kind = EventKind::MouseDown});
    EXPECT_FALSE(run.Open());
    EXPECT_EQ(pointer_in_prompt, (std::vector<int>{0, 0, 0})) << "the pointer shows in the prompt";
    EXPECT_EQ(run.desktop().pointer_count, 0);
    EXPECT_EQ(run.desktop().running_flag, false);
    // In the accepted round the clean-up runs before the pointer is hidden again after the prompt.
    // The balance goes from -1 to 0 for the prompt, to 1 in the clean-up, and back to 0 with the
    // last call, so the closing "pointer -" does not leave it hidden.
    EXPECT_EQ(run.desktop().calls,
              (Calls{"running 1", "pointer -",              //
                     "pointer +", "password", "pointer -",  // refused
                     "pointer +", "password", "pointer -",  // refused
                     "pointer +", "password", "pointer +", "running 0", "pointer -"}));
}

TEST(ShowInput, AMovementActedOnLeavesTheRecordedPositionAsItWas) {
    InputRun run(true);
    run.Start();
    run.At(1000);
    run.show().MouseMove(500, 300);
    run.show().MouseMove(600, 300);  // acted on: a prompt, refused
    ASSERT_EQ(run.Prompts(), 1);
    EXPECT_TRUE(run.Open());
    // Small moves update the record, but a move that is acted on does not. That is why 601 is
    // still 101 pixels away and prompts again.
    EXPECT_EQ(run.program->display()->values().LastMousePos.X, 500.0f);
    EXPECT_EQ(run.program->display()->values().LastMousePos.Y, 300.0f);
    // One pixel on from where the pointer now is, still far from the recorded place.
    run.show().MouseMove(601, 300);
    EXPECT_EQ(run.Prompts(), 2);
}

TEST(ShowInput, AfterAPromptOnlyTheClockAt100SecondsIsGuarded) {
    InputRun run(true);
    // The first key comes at 99.6, 0.6 s after the start, and prompts. From then on the guard
    // behaves as if counted from 100: 100.2 is ignored although it is 1.2 s after the start, and
    // 100.5 is accepted.
    run.p.clock.start_seconds = 99.0;
    run.Start();
    run.At(600);  // 99.6
    run.show().Send({.kind = EventKind::KeyDown});
    ASSERT_EQ(run.Prompts(), 1);
    run.At(1200);  // 100.2
    run.show().Send({.kind = EventKind::KeyDown});
    EXPECT_EQ(run.Prompts(), 1);
    run.At(1500);  // 100.5
    run.show().Send({.kind = EventKind::KeyDown});
    EXPECT_EQ(run.Prompts(), 2);
}

// Text is read up to the first character that is no number, after leading blanks: " 2x" gives 2
// and prompts, "yes" gives 0 and does not. A dword holds its low byte first, so {1, 0, 0, 0} is 1.
TEST(ShowInput, PasswordFlagIsTheLeadingNumberOfTheDesktopValue) {
    struct Case {
        const char* label;
        std::optional<RegistryValue> value;
        bool prompts;
        // clang-format off
    } cases[] = {
        {"missing", std::nullopt, false},
        {"text 0", RegistryValue{RegistryType::Sz, {'0', 0}}, false},
        {"text 1", RegistryValue{RegistryType::Sz, {'1', 0}}, true},
        {"text  2x", RegistryValue{RegistryType::Sz, {' ', '2', 'x', 0}}, true},
        {"text yes", RegistryValue{RegistryType::Sz, {'y', 'e', 's', 0}}, false},
        {"empty text", RegistryValue{RegistryType::Sz, {0}}, false},
        {"dword 1", RegistryValue{RegistryType::Dword, {1, 0, 0, 0}}, true},
        {"dword 0", RegistryValue{RegistryType::Dword, {0, 0, 0, 0}}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        InputRun run;
        // With nullopt the value stays absent, which is different from an empty text.
        if (c.value)
            run.p.registry.Set(RegistryRoot::CurrentUser, kDesktopKey, kPasswordValue, *c.value);
        run.Start();
        run.At(1000);
        run.show().Send({.kind = EventKind::KeyDown});
        EXPECT_EQ(run.Prompts(), c.prompts ? 1 : 0) << c.label;
        EXPECT_EQ(run.Open(), c.prompts) << c.label;  // an unanswered prompt refuses
    }
}

TEST(ShowInput, WithoutAPromptOnTheSystemInputEndsTheShow) {
    InputRun run(true);
    // The password is switched on, yet nothing can ask for it; refusing here would leave the user
    // no way out of the show.
    run.desktop().has_password_prompt = false;
    run.Start();
    run.At(1000);
    run.show().Send({.kind = EventKind::KeyDown});
    EXPECT_FALSE(run.Open());
    EXPECT_EQ(run.desktop().pointer_count, 0);
    EXPECT_EQ(run.desktop().running_flag, false);
}

TEST(ShowInput, PreviewAndHostedShowsLeaveInputPointerAndFlagAlone) {
    struct Case {
        const char* label;
        bool hosted;
    } cases[] = {{"preview", false}, {"hosted", true}};
    for (const Case& c : cases) {
        // The password is on so that a show wrongly reading it would leave a query, and one
        // wrongly reacting to input would prompt.
        InputRun run(true);
        run.p.facts.command_line = "/p 55";
        run.p.desktop.host_windows[55] = {0, 0, 152, 112};
        // Both cases share the preview command line; only this fact tells a hosted show from a
        // preview.
        if (c.hosted) run.p.facts.hosted = HostedShow{.window = 55};
        run.Start();
        // Well past the half second, so the guard cannot be what swallows the input.
        run.At(3000);
        fake::FakeForm& show = run.show();
        show.Key();
        show.Click("");
        show.Click("Image1", 0);
        show.Send({.kind = EventKind::MouseDown});
        // Steps of 40 across and 30 down, far beyond what the movement filter lets through.
        for (int i = 0; i < 5; ++i) show.MouseMove(10 + 40 * i, 10 + 30 * i);
        EXPECT_TRUE(run.Open()) << c.label;
        EXPECT_TRUE(run.desktop().calls.empty()) << c.label;
        EXPECT_TRUE(run.p.registry.queries.empty()) << c.label;
        show.HostDestroyed();
        EXPECT_FALSE(run.Open()) << c.label;
        // The clean-up must undo only what the set-up did. A stray "pointer +" here would raise
        // the balance above 0.
        EXPECT_TRUE(run.desktop().calls.empty()) << c.label;
        // A hosted show may play music, a plain preview may not.
        EXPECT_EQ(run.state().MusicAllowed, c.hosted) << c.label;
    }
}

}  // namespace
}  // namespace orvak
