// Saves of the INI settings store that are cut short: killed at any moment, out of disk space
// at any byte, or run by two processes at once. The file always holds the settings from before
// a save or from after it, never a mix, and no save leaves a file of its own behind for long.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/qt/program_facts.h"
#include "platform/qt/settings_store.h"
#include "startup/settings.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

constexpr const char* kApp = "orvak-screensaver.scr";

// Runs `body` in a child process and gives its wait status.
int RunChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

class SaveTest : public TempHomeTest {
protected:
    std::string Folder() const { return home + "/" + kApp; }
    std::string File() const { return Folder() + "/settings.ini"; }
    void Store(const std::string& text) {
        std::filesystem::create_directories(Folder());
        WriteFile(File(), text);
    }
    // Every file in the settings folder, hidden ones included.
    QStringList FolderFiles() const {
        return QDir(QString::fromStdString(Folder())).entryList(QDir::Files | QDir::Hidden);
    }
    bool Save(const SaverSettings& settings) {
        SubMain state;
        state.Settings = settings;
        IniSettingsStore store(home);
        return SaveSettings(state, store, facts_);
    }

    LinuxProgramFacts facts_{
        {}, SystemEnvironment(), [] { return std::nullopt; }, "/opt/orvak/orvak-screensaver"};
};

// The save adds Music, so that a file with some of the new values and not others has a size
// of its own.
constexpr const char* kBefore =
    "; kept by hand\n"
    "[Settings]\n"
    "Screen_Divide=9\n"
    "a line of no meaning\n"
    "Time=4\n";
constexpr const char* kAfter =
    "; kept by hand\n"
    "[Settings]\n"
    "Screen_Divide=2\n"
    "a line of no meaning\n"
    "Time=3\n"
    "Music=0\n";
constexpr SaverSettings kNew{.ScreenDivide = 2, .Music = 0, .Time = 3};

TEST_F(SaveTest, ASaveKilledWhileWritingAtAnyByteLeavesTheOldFileAndTheNextSaveClearsUp) {
    const std::size_t size = std::string_view(kAfter).size();
    for (std::size_t limit = 0; limit < size; ++limit) {
        SCOPED_TRACE(limit);
        Store(kBefore);
        // The file size limit kills the process (SIGXFSZ) when its write passes `limit` bytes.
        const int status = RunChild([&] {
            const rlimit rl{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return 3;
            return Save(kNew) ? 1 : 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(ReadFile(File()), kBefore);
        EXPECT_EQ(FolderFiles().size(), 2) << "the killed save's own file is there";

        ASSERT_TRUE(Save({.ScreenDivide = 5, .Music = 1, .Time = 0}));
        EXPECT_EQ(FolderFiles(), QStringList{"settings.ini"});
        ASSERT_TRUE(Save(kNew));
        EXPECT_EQ(ReadFile(File()), kAfter);
    }
}

TEST_F(SaveTest, ADiskFullAtAnyByteRefusesTheWholeSave) {
    const std::size_t size = std::string_view(kAfter).size();
    for (std::size_t limit = 0; limit < size; ++limit) {
        SCOPED_TRACE(limit);
        Store(kBefore);
        const int status = RunChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return 3;
            return Save(kNew) ? 1 : 0;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save was accepted";
        EXPECT_EQ(ReadFile(File()), kBefore);
        EXPECT_EQ(FolderFiles(), QStringList{"settings.ini"});
    }
}

TEST_F(SaveTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewSettings) {
    // A long file (yet within what the store reads), so that a save takes long enough for kills
    // to land in all of its parts.
    std::string filler;
    for (int i = 0; i < 28000; ++i) filler += "a note of no meaning, kept as it is\n";
    const std::string before = filler + kBefore;
    const std::string first = filler + kAfter;
    const std::string second = filler +
                               "; kept by hand\n"
                               "[Settings]\n"
                               "Screen_Divide=7\n"
                               "a line of no meaning\n"
                               "Time=1\n"
                               "Music=1\n";

    // How long one save takes here, to spread the kills over a few saves.
    Store(before);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Save(kNew));
    const auto one_save = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> delay(0, 3 * one_save.count() + 1000);

    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        Store(before);
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i)
                Save(i % 2 == 0 ? kNew : SaverSettings{.ScreenDivide = 7, .Music = 1, .Time = 1});
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string now = ReadFile(File());
        EXPECT_TRUE(now == before || now == first || now == second)
            << "a mix of " << now.size() << " bytes";
        ASSERT_TRUE(Save(kNew));
        EXPECT_EQ(FolderFiles(), QStringList{"settings.ini"});
        EXPECT_EQ(ReadFile(File()), first);
    }
}

TEST_F(SaveTest, SavesOfTwoProcessesAtOnceLoseNothingOfEachOther) {
    Store("[Settings]\n");
    pid_t pids[2];
    const char* keys[2] = {"First", "Second"};
    for (int i = 0; i < 2; ++i) {
        pids[i] = ::fork();
        if (pids[i] == 0) {
            IniSettingsStore store(home);
            for (int n = 1; n <= 100; ++n)
                if (!store.Write(kApp, "Settings", keys[i], std::to_string(n))) ::_exit(1);
            ::_exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    IniSettingsStore store(home);
    EXPECT_EQ(store.Read(kApp, "Settings", "First", ""), "100");
    EXPECT_EQ(store.Read(kApp, "Settings", "Second", ""), "100");
    EXPECT_EQ(FolderFiles(), QStringList{"settings.ini"});
}

}  // namespace
}  // namespace orvak::qt::test
