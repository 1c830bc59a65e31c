// The DirectShow player on real files through a sound server: MIDI, WAV and MP3 play to their
// end, Stop and a new Open replace what plays (also one still on its way), and what cannot be
// played ends stopped.
//
// The player is polled as the show polls it. Waits are bounded so that a player that never
// reaches a state fails the test instead of hanging it; how long anything takes is not judged.
#include "platform/win32/media/audio_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "media_test_support.h"

namespace orvak::win32 {
namespace {

using play_state::kPlaying;
using play_state::kStopped;
using play_state::kWaiting;

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string Fixture(const wchar_t* name) { return Utf8Path(test::MediaFixtures() / name); }

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(com_.ok());
        player_ = CreateDirectShowPlayer();
    }
    void TearDown() override { player_.reset(); }

    // Polls the state until `wanted` holds, up to a bound; gives the last state read.
    std::optional<int> PollUntil(const std::function<bool(std::optional<int>)>& wanted) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::optional<int> state = player_->PlayState();
        while (!wanted(state) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            state = player_->PlayState();
        }
        return state;
    }

    test::ComApartment com_;
    std::unique_ptr<AudioPlayer> player_;
};

bool IsPlaying(std::optional<int> state) { return state == kPlaying; }
bool IsStopped(std::optional<int> state) { return state == kStopped; }

TEST_F(AudioPlayerTest, ReadsStoppedBeforeAnyFile) { EXPECT_EQ(player_->PlayState(), kStopped); }

std::string FileCaseName(const ::testing::TestParamInfo<const wchar_t*>& info) {
    std::string name;
    for (const wchar_t* c = info.param; *c; ++c)
        if (*c != L'.') name += static_cast<char>(*c);
    return name;
}

class PlaysToTheEnd : public AudioPlayerTest,
                      public ::testing::WithParamInterface<const wchar_t*> {};

// From the open to the end the state reads playing (or waiting while the graph starts), never
// stopped; at the end it turns stopped and stays so.
TEST_P(PlaysToTheEnd, ThenReadsStopped) {
    ASSERT_TRUE(player_->Open(Fixture(GetParam())));
    EXPECT_EQ(PollUntil([](auto s) { return s != kWaiting; }), kPlaying);
    EXPECT_EQ(PollUntil(IsStopped), kStopped);
    EXPECT_EQ(player_->PlayState(), kStopped);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfMusic, PlaysToTheEnd,
                         ::testing::Values(L"tone.wav", L"tone.mp3", L"tune.mid"), FileCaseName);

TEST_F(AudioPlayerTest, StopEndsTheFileAtOnce) {
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    ASSERT_EQ(PollUntil(IsPlaying), kPlaying);
    player_->Stop();
    EXPECT_EQ(player_->PlayState(), kStopped);
    player_->Stop();
    EXPECT_EQ(player_->PlayState(), kStopped);
}

TEST_F(AudioPlayerTest, OpenReplacesWhatPlays) {
    ASSERT_TRUE(player_->Open(Fixture(L"tone.mp3")));
    ASSERT_EQ(PollUntil(IsPlaying), kPlaying);
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    EXPECT_EQ(PollUntil(IsPlaying), kPlaying);
    EXPECT_EQ(PollUntil(IsStopped), kStopped);
}

// A file that cannot be played leaves the player stopped, ready for the next pick, also after
// a file that played: what is plainly no file, or music that would hold more memory than music
// may, at once; the rest once the player has tried it.
TEST_F(AudioPlayerTest, RefusesWhatIsNoMusic) {
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    for (const std::string& path :
         {Fixture(L"no-such-file.mp3"), Utf8Path(test::MediaFixtures()) + "\\", std::string(),
          Fixture(L"huge-list.wav"), Fixture(L"huge.mid")}) {
        EXPECT_FALSE(player_->Open(path)) << path;
        EXPECT_EQ(player_->PlayState(), kStopped) << path;
    }
    for (const std::string& path :
         {Fixture(L"picture.mp3"), Fixture(L"text.wav"), Fixture(L"empty.mid")}) {
        player_->Open(path);
        EXPECT_EQ(PollUntil([](auto s) { return s != kWaiting; }), kStopped) << path;
    }
    EXPECT_TRUE(player_->Open(Fixture(L"tone.mp3")));
    EXPECT_EQ(PollUntil(IsPlaying), kPlaying);
}

// Open returns before the file is read; meanwhile the show must not take the player for idle
// (it would pick another file at once).
TEST_F(AudioPlayerTest, AFileOnItsWayIsNeverReadAsStopped) {
    ASSERT_TRUE(player_->Open(Fixture(L"tune.mid")));
    const auto state = player_->PlayState();
    EXPECT_TRUE(state == kWaiting || state == kPlaying) << state.value_or(-1);
    EXPECT_EQ(PollUntil([](auto s) { return s != kWaiting; }), kPlaying);
}

// Stopped before it has started, a file never plays.
TEST_F(AudioPlayerTest, StopDropsAnOpenStillOnItsWay) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
        player_->Stop();
        for (int read = 0; read < 10; ++read) {
            EXPECT_EQ(player_->PlayState(), kStopped);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // An Open replaced by the next one never plays either: the second file plays to its end.
    ASSERT_TRUE(player_->Open(Fixture(L"tune.mid")));
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    EXPECT_EQ(PollUntil(IsPlaying), kPlaying);
    EXPECT_EQ(PollUntil(IsStopped), kStopped);
}

TEST_F(AudioPlayerTest, CanBeDestroyedWhilePlaying) {
    ASSERT_TRUE(player_->Open(Fixture(L"tune.mid")));
    ASSERT_EQ(PollUntil(IsPlaying), kPlaying);
    player_.reset();
    player_ = CreateDirectShowPlayer();
    EXPECT_TRUE(player_->Open(Fixture(L"tone.wav")));
}

// Run by itself with no sound server to reach.
TEST(PlayerWithoutSoundDevice, RefusesEveryFile) {
    test::ComApartment com;
    ASSERT_TRUE(com.ok());
    const auto player = CreateDirectShowPlayer();
    for (const wchar_t* name : {L"tone.wav", L"tone.mp3", L"tune.mid"}) {
        player->Open(Fixture(name));
        std::optional<int> state = player->PlayState();
        for (int i = 0; i < 600 && state == kWaiting; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            state = player->PlayState();
        }
        EXPECT_EQ(state, kStopped) << Fixture(name);
    }
}

}  // namespace
}  // namespace orvak::win32
