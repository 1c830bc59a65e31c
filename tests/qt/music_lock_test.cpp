// One tune at a time: players that share a lock file (the processes of one display) take
// turns; the one that holds it plays until its file ends, it stops or it goes.
#include <filesystem>

#include <QTemporaryDir>

#include "platform/qt/music_lock.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

// A player whose file plays until the test ends it.
struct ScriptedPlayer final : AudioPlayer {
    bool Open(std::string_view path) override {
        opened.emplace_back(path);
        playing = true;
        return true;
    }
    void Stop() override { playing = false; }
    std::optional<int> PlayState() override {
        return playing ? play_state::kPlaying : play_state::kStopped;
    }
    std::vector<std::string> opened;
    bool playing = false;
};

struct Player {
    explicit Player(const std::string& lock) {
        auto inner = std::make_unique<ScriptedPlayer>();
        script = inner.get();
        player = std::make_unique<OneTuneAtATime>(std::move(inner), lock);
    }
    ScriptedPlayer* script;
    std::unique_ptr<OneTuneAtATime> player;
};

class MusicLockTest : public ::testing::Test {
protected:
    std::string Lock(const char* name) { return dir_.path().toStdString() + "/" + name; }

private:
    QTemporaryDir dir_;
};

TEST_F(MusicLockTest, OnlyTheHolderPlaysAndAnotherTakesOverWhenItsFileEnds) {
    Player one(Lock("music.lock")), two(Lock("music.lock"));
    EXPECT_TRUE(one.player->Open("a.mid"));
    EXPECT_FALSE(two.player->Open("b.mid")) << "a second tune while the first plays";
    EXPECT_TRUE(two.script->opened.empty());
    EXPECT_EQ(two.player->PlayState(), play_state::kStopped);
    EXPECT_EQ(one.player->PlayState(), play_state::kPlaying);
    EXPECT_FALSE(two.player->Open("b.mid"));

    one.script->playing = false;  // the file ends; the show looks at its player
    EXPECT_EQ(one.player->PlayState(), play_state::kStopped);
    EXPECT_TRUE(two.player->Open("b.mid"));
    EXPECT_FALSE(one.player->Open("a.mid"));
    // The holder may open its next file without letting go.
    EXPECT_TRUE(two.player->Open("c.mid"));
    EXPECT_EQ(two.script->opened, (std::vector<std::string>{"b.mid", "c.mid"}));
}

TEST_F(MusicLockTest, StopAndTheEndOfThePlayerLetGo) {
    Player one(Lock("music.lock"));
    {
        Player two(Lock("music.lock"));
        ASSERT_TRUE(two.player->Open("b.mid"));
        two.player->Stop();
        EXPECT_FALSE(two.player->holds_lock());
        EXPECT_TRUE(one.player->Open("a.mid"));
        one.player->Stop();
        ASSERT_TRUE(two.player->Open("b.mid"));
    }  // the process that played ends
    EXPECT_TRUE(one.player->Open("a.mid"));
}

TEST_F(MusicLockTest, PlayersOfOtherDisplaysPlayAtTheSameTime) {
    Player one(Lock("display-0.lock")), two(Lock("display-1.lock"));
    EXPECT_TRUE(one.player->Open("a.mid"));
    EXPECT_TRUE(two.player->Open("b.mid"));
}

TEST(MusicLockPath, PerUserAndDisplayInTheRuntimeFolder) {
    const std::string uid = std::to_string(::getuid());
    EXPECT_EQ(
        MusicLockPath(TableEnvironment({{"XDG_RUNTIME_DIR", "/run/user/7"}, {"DISPLAY", ":0"}})),
        "/run/user/7/orvak-screensaver-music-" + uid + "-:0.lock");
    EXPECT_EQ(MusicLockPath(TableEnvironment({{"DISPLAY", "host/unix:1.0"}})),
              "/tmp/orvak-screensaver-music-" + uid + "-host_unix:1.0.lock");
    EXPECT_EQ(MusicLockPath(TableEnvironment({{"XDG_RUNTIME_DIR", "relative"}})),
              "/tmp/orvak-screensaver-music-" + uid + "-.lock");
}

}  // namespace
}  // namespace orvak::qt::test
