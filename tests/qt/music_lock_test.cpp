// One tune at a time: players that share a lock file (the processes of one display) take
// turns; the one that holds it plays until its file ends, it stops or it goes.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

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

TEST(MusicLockPath, PerUserAndDisplayInTheRuntimeFolderElseInTheUsersCacheFolder) {
    const std::string uid = std::to_string(::getuid());
    EXPECT_EQ(
        MusicLockPath(TableEnvironment({{"XDG_RUNTIME_DIR", "/run/user/7"}, {"DISPLAY", ":0"}})),
        "/run/user/7/orvak-screensaver-music-" + uid + "-:0.lock");
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string end = std::string("/orvak-screensaver/music-") + host;
    EXPECT_EQ(MusicLockPath(TableEnvironment({{"HOME", "/home/u"}, {"DISPLAY", "host/unix:1.0"}})),
              "/home/u/.cache" + end + "-host_unix:1.0.lock");
    EXPECT_EQ(
        MusicLockPath(TableEnvironment(
            {{"XDG_RUNTIME_DIR", "relative"}, {"XDG_CACHE_HOME", "/c"}, {"HOME", "/home/u"}})),
        "/c" + end + "-.lock");
    EXPECT_EQ(MusicLockPath(TableEnvironment({{"XDG_CACHE_HOME", "c"}, {"HOME", "/home/u"}})),
              "/home/u/.cache" + end + "-.lock");
    EXPECT_EQ(MusicLockPath(TableEnvironment({{"HOME", "relative"}})), "");
}

// The other user makes and holds the lock file `path` (its folders too, of mode 0777, where it
// can make them).
bool MakeAndHold(const std::string& path) {
    ::umask(0);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Another user, who holds a lock where the player might look for one: the player still plays,
// in a lock of its own where one can be had.
TEST(MusicLockOfAnotherUser, NeitherALockInASharedFolderNorOneOfTheirsSilencesTheMusic) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string uid = std::to_string(::getuid());
    struct Case {
        const char* what;
        const char* variable;  // the folder variable set, to <folder>/home or <folder>/shared
        std::string held;      // what the other user holds (relative: under the test's folder)
        bool own_lock;         // the player plays holding a lock of its own
    };
    const Case cases[] = {
        {"without a runtime folder, the lock's old name in the shared folder", "HOME",
         "/tmp/orvak-screensaver-music-" + uid + "-:5.lock", true},
        {"the lock folder in the cache folder, made by the other user", "HOME",
         "home/.cache/orvak-screensaver/music-lock", false},
        {"a runtime folder that others may write", "XDG_RUNTIME_DIR",
         "shared/orvak-screensaver-music-" + uid + "-:5.lock", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string root = dir.path().toStdString();
        ASSERT_EQ(::chmod(root.c_str(), 0755), 0);  // the holder may look in, as in a home
        // Folders that the other user may write in.
        for (const char* shared : {"/shared", "/home", "/home/.cache"}) {
            std::filesystem::create_directories(root + shared);
            ASSERT_EQ(::chmod((root + shared).c_str(), 0777), 0);
        }
        const std::string held = c.held.front() == '/' ? c.held : root + "/" + c.held;
        const HeldByNobody other([&] { return MakeAndHold(held); });
        ASSERT_TRUE(other.held()) << "the other user could not take " << held;

        const std::string folder = root + (std::string(c.variable) == "HOME" ? "/home" : "/shared");
        const std::string lock =
            MusicLockPath(TableEnvironment({{c.variable, folder}, {"DISPLAY", ":5"}}));
        Player one(lock), two(lock);
        EXPECT_TRUE(one.player->Open("a.mid")) << "silenced by " << held;
        EXPECT_EQ(one.player->holds_lock(), c.own_lock);
        if (c.own_lock) {
            // Its own lock still keeps a second process of the user silent.
            EXPECT_FALSE(two.player->Open("b.mid"));
            struct stat st {};
            ASSERT_EQ(::stat(lock.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            ASSERT_EQ(::lstat(std::filesystem::path(lock).parent_path().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(st.st_uid, ::geteuid());
        }
        if (c.held.front() == '/') ::unlink(held.c_str());
    }
}

}  // namespace
}  // namespace orvak::qt::test
