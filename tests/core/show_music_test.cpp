// The background music: the first file at load, another whenever the player has gone idle.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "show_fixture.h"

namespace orvak {
namespace {

using showtest::MusicPath;
using showtest::ShowRun;

// Music on, one picture, a 1 x 1 grid at one second per picture.
struct MusicRun : ShowRun {
    explicit MusicRun(const char* music = "1") {
        Store("0", music, "0");
        Pictures({"a.jpg"});
        Music({"one.mp3", "three.wav", "two.mid"});
    }
};

TEST(ShowMusic, ARandomFileStartsWhileTheWindowLoads) {
    // Main has only loaded and shown the window: no timer has run yet.
    MusicRun run;
    // Draws: shuffle, first picture, then the music pick.
    run.Start(std::vector<double>{0.0, 0.0, 0.99});
    EXPECT_EQ(run.Player().opened, std::vector<std::string>{MusicPath("two.mid")});
}

TEST(ShowMusic, FirstTickNeverChecksAndLaterTicksStartAnotherFileWhenIdle) {
    MusicRun run;
    run.Start();
    ASSERT_EQ(run.Player().opened.size(), 1u);
    run.Player().state = 0;  // the first file has ended at once
    run.At(1000);
    EXPECT_EQ(run.Player().opened.size(), 1u) << "the first tick does not check";
    run.At(2000);
    EXPECT_EQ(run.Player().opened.size(), 2u);
    run.At(4000);
    EXPECT_EQ(run.Player().opened.size(), 2u) << "playing: nothing more is opened";
}

TEST(ShowMusic, OnlyAnIdleOrUnreadablePlayerGetsANewFile) {
    struct Case {
        std::optional<int> state;  // nullopt: the state cannot be read
        bool opens;
    } cases[] = {{0, true}, {6, true}, {std::nullopt, true}, {2, false}, {3, false}, {1, false}};
    for (const Case& c : cases) {
        MusicRun run;
        run.Start();
        run.At(1000);
        if (c.state) {
            run.Player().state = *c.state;
        } else {
            run.p.toolkit.player_state_unreadable = true;
        }
        run.At(2000);
        EXPECT_EQ(run.Player().opened.size(), c.opens ? 2u : 1u) << c.state.value_or(-1);
    }
    // At load as well, an unreadable state counts as nothing playing.
    MusicRun run;
    run.p.toolkit.player_state_unreadable = true;
    run.Start();
    EXPECT_EQ(run.Player().opened.size(), 1u);
}

TEST(ShowMusic, AFileThatWillNotPlayIsPassedOverOneOpenPerCheck) {
    MusicRun run;
    run.Store("9", "1", "0");  // a long pass: one tick a second
    run.p.toolkit.player_open_fails = true;
    run.Start();
    EXPECT_EQ(run.Player().opened.size(), 1u);
    for (int tick = 2; tick <= 6; ++tick) {
        run.At(tick * 1000);
        EXPECT_EQ(run.Player().opened.size(), static_cast<std::size_t>(tick)) << "tick " << tick;
    }
    EXPECT_TRUE(run.Open());
}

TEST(ShowMusic, NothingPlaysWithMusicOffInThePreviewOrWithoutFiles) {
    struct Case {
        const char* label;
        const char* music;
        const char* command_line;
        bool files;
        // clang-format off
    } cases[] = {
        {"music 0", "0", "/s", true},
        {"music 2", "2", "/s", true},
        {"music -1", "-1", "/s", true},
        {"preview", "1", "/p 55", true},
        {"no files", "1", "/s", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        ShowRun run;
        run.p.facts.command_line = c.command_line;
        run.p.desktop.host_windows[55] = {0, 0, 152, 112};
        run.Store("0", c.music, "0");
        run.Pictures({"a.jpg"});
        if (c.files) run.Music({"one.mp3"});
        run.Start();
        run.At(10500);
        EXPECT_TRUE(run.Player().opened.empty()) << c.label;
        EXPECT_TRUE(run.Open()) << c.label;
        EXPECT_EQ(run.Filled(), 1) << c.label;
    }
}

TEST(ShowMusic, MusicGoesOnWithoutPicturesAndAcrossTheBlackPause) {
    struct Case {
        const char* label;
        bool pictures;
        std::int64_t idle_at, check_at;  // the file ends at idle_at; the next tick is check_at
        // clang-format off
    } cases[] = {
        {"no pictures", false, 1500, 2000},
        // 1 x 1: the tick at 2000 clears the grid, the next comes 500 ms later.
        {"black pause", true, 1500, 2000},
        {"after the pause", true, 2100, 2500},
    };
    // clang-format on
    for (const Case& c : cases) {
        ShowRun run;
        run.Store("0", "1", "0");
        if (c.pictures) run.Pictures({"a.jpg"});
        run.Music({"one.mp3"});
        run.Start();
        run.At(c.idle_at);
        run.Player().state = 0;
        run.At(c.check_at - 1);
        EXPECT_EQ(run.Player().opened.size(), 1u) << c.label;
        run.At(c.check_at);
        EXPECT_EQ(run.Player().opened.size(), 2u) << c.label;
        EXPECT_EQ(run.Player().opened.back(), MusicPath("one.mp3")) << c.label;
    }
}

TEST(ShowMusic, ClosingTheWindowEndsTheMusic) {
    MusicRun run;
    run.Start();
    fake::FakePlayer& player = run.Player();
    ASSERT_EQ(player.state, 2);
    run.At(3000);
    run.show().Key();
    EXPECT_FALSE(run.Open());
    EXPECT_TRUE(player.destroyed);
    EXPECT_EQ(player.state, 0);
}

TEST(ShowMusic, HostedShowPlaysMusicAsSet) {
    MusicRun run;
    run.p.facts.hosted = HostedShow{.window = 77};
    run.p.desktop.host_windows[77] = {0, 0, 1920, 1080};
    run.Start();
    EXPECT_EQ(run.Player().opened.size(), 1u);
    EXPECT_TRUE(run.state().MusicAllowed);
}

}  // namespace
}  // namespace orvak
