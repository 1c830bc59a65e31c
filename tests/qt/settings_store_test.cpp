// The INI settings store: the case rule, keys and lines it does not know, files it cannot
// read, and writes that the system refuses.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/qt/settings_store.h"
#include "platform/qt/program_facts.h"
#include "startup/settings.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

constexpr const char* kApp = "orvak-screensaver.scr";

class IniStoreTest : public TempHomeTest {
protected:
    std::string Folder() const { return home + "/" + kApp; }
    std::string File() const { return Folder() + "/settings.ini"; }
    void Store(const std::string& text) {
        std::filesystem::create_directories(Folder());
        WriteFile(File(), text);
    }
    void SetUp() override {
        TempHomeTest::SetUp();
        store_ = std::make_unique<IniSettingsStore>(home);
    }
    IniSettingsStore& store() { return *store_; }
    std::unique_ptr<IniSettingsStore> store_;
};

TEST_F(IniStoreTest, NamesMatchWithoutRegardToCase) {
    ASSERT_TRUE(store().Write(kApp, "Settings", "time", "3"));
    EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "3");
    EXPECT_EQ(store().Read("ORVAK-Screensaver.SCR", "SETTINGS", "TIME", "0"), "3");

    // A key stored in other capitals is replaced in place, not written a second time.
    Store("[settings]\nTIME=1\n");
    ASSERT_TRUE(store().Write(kApp, "Settings", "time", "4"));
    EXPECT_EQ(ReadFile(File()), "[settings]\nTIME=4\n");
    EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "4");
}

TEST_F(IniStoreTest, AbsentNamesGiveTheFallback) {
    EXPECT_EQ(store().Read(kApp, "Settings", "Music", "1"), "1");  // no file at all
    Store("[Other]\nMusic=0\n[Settings]\nTime=2\n");
    EXPECT_EQ(store().Read(kApp, "Settings", "Music", "1"), "1");
    EXPECT_EQ(store().Read("another.scr", "Settings", "Time", "0"), "0");
    EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "2");
}

TEST_F(IniStoreTest, WhatItDoesNotKnowStaysAsItWas) {
    const std::string before =
        "; written by hand\n"
        "[Window]\n"
        "Left = 10\n"
        "\n"
        "[Settings]\n"
        "Colour=blue\n"
        "Screen_Divide=4\n"
        "  # a note\n"
        "\n"
        "[Last]\n"
        "x=1\r\n";
    Store(before);
    ASSERT_TRUE(store().Write(kApp, "Settings", "Screen_Divide", "2"));
    ASSERT_TRUE(store().Write(kApp, "Settings", "Music", "0"));
    ASSERT_TRUE(store().Write(kApp, "Settings", "time", "3"));
    EXPECT_EQ(ReadFile(File()),
              "; written by hand\n"
              "[Window]\n"
              "Left = 10\n"
              "\n"
              "[Settings]\n"
              "Colour=blue\n"
              "Screen_Divide=2\n"
              "  # a note\n"
              "Music=0\n"
              "time=3\n"
              "\n"
              "[Last]\n"
              "x=1\r\n");
}

TEST_F(IniStoreTest, AMissingSectionIsAddedAfterTheOthers) {
    Store("[Window]\nLeft=10");
    ASSERT_TRUE(store().Write(kApp, "Settings", "Music", "1"));
    EXPECT_EQ(ReadFile(File()), "[Window]\nLeft=10\n\n[Settings]\nMusic=1\n");
}

TEST_F(IniStoreTest, AFileMarkedAsUtf8ReadsAndKeepsItsMark) {
    Store("\xEF\xBB\xBF[Settings]\nTime=2\n");
    EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "2");
    ASSERT_TRUE(store().Write(kApp, "Settings", "Music", "0"));
    EXPECT_EQ(ReadFile(File()), "\xEF\xBB\xBF[Settings]\nTime=2\nMusic=0\n");
}

TEST_F(IniStoreTest, ForeignLinesAreIgnoredAndKeptByteForByte) {
    const std::string foreign[] = {
        std::string("\0\0\0garbage", 10),  // NUL bytes
        "Colour=\xff\xfe",                 // not UTF-8
        "Music=0\xc3",                     // not UTF-8, naming a key that is read
        "this line means nothing",         // neither entry nor section
        "=a value without a key",
        "[a section never closed",
    };
    for (const std::string& line : foreign) {
        SCOPED_TRACE(line);
        Store("[Settings]\nTime=2\n" + line + "\nScreen_Divide=4");
        EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "2");
        EXPECT_EQ(store().Read(kApp, "Settings", "Screen_Divide", "10"), "4");
        EXPECT_EQ(store().Read(kApp, "Settings", "Music", "1"), "1");
        const SettingsValue values[] = {{"Music", "0"}, {"time", "3"}};
        ASSERT_TRUE(store().WriteAll(kApp, "Settings", values));
        EXPECT_EQ(ReadFile(File()), "[Settings]\nTime=3\n" + line + "\nScreen_Divide=4\nMusic=0\n");
    }
    // A file of nothing but foreign lines keeps them all, and the section goes after them.
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 17);
    Store(binary);
    ASSERT_TRUE(store().Write(kApp, "Settings", "Music", "0"));
    EXPECT_EQ(ReadFile(File()), binary + "\n\n[Settings]\nMusic=0\n");
    EXPECT_EQ(store().Read(kApp, "Settings", "Music", "1"), "0");
}

// Runs `body` in a child process that cannot override file permissions (root can), and gives
// the child's exit status.
int RunUnprivileged(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(IniStoreTest, AReadOnlyFolderRefusesTheWriteAndKeepsTheFile) {
    Store("[Settings]\nTime=2\n");
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Folder().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
    const int status = RunUnprivileged([&] {
        IniSettingsStore store(home);
        if (store.Read(kApp, "Settings", "Time", "0") != "2") return 2;
        return store.Write(kApp, "Settings", "Time", "4") ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "1: the write was accepted, 2: the file could not be read";
    EXPECT_EQ(ReadFile(File()), "[Settings]\nTime=2\n");
    EXPECT_EQ(QDir(QString::fromStdString(Folder())).entryList(QDir::Files | QDir::Hidden).size(),
              1);
}

TEST_F(IniStoreTest, AFullDiskRefusesTheWriteAndKeepsTheFile) {
    const std::string before = "[Settings]\nScreen_Divide=3\nMusic=1\nTime=2\n";
    Store(before);
    // The file may not grow past 8 bytes: every write of a whole new file runs out of room.
    const int status = RunUnprivileged([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8, 8};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        IniSettingsStore store(home);
        return store.Write(kApp, "Settings", "Time", "4") ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_EQ(QDir(QString::fromStdString(Folder())).entryList(QDir::Files | QDir::Hidden).size(),
              1)
        << "a half-written file was left behind";
}

TEST_F(IniStoreTest, AFolderThatCannotBeMadeRefusesTheWrite) {
    WriteFile(home + "/" + kApp, "a file where the folder should be");
    EXPECT_FALSE(store().Write(kApp, "Settings", "Time", "4"));
    EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "0");
}

TEST_F(IniStoreTest, AFileThatCannotBeReadHoldsNoValuesAndIsNotReplaced) {
    // Another file type where the file should be: a folder, a pipe (which must not stall).
    std::filesystem::create_directories(File() + "/inside");
    EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "0");
    EXPECT_FALSE(store().Write(kApp, "Settings", "Time", "4"));
    EXPECT_TRUE(std::filesystem::is_directory(File() + "/inside"));
    std::filesystem::remove_all(File());
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "0");
    EXPECT_FALSE(store().Write(kApp, "Settings", "Time", "4"));
    EXPECT_EQ(std::filesystem::status(File()).type(), std::filesystem::file_type::fifo);
    std::filesystem::remove(File());

    // A file that its owner may not read, in a folder the owner may write.
    const std::string before = "[Settings]\nTime=2\nColour=blue\n";
    Store(before);
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Folder().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(File().c_str(), 0222), 0);
    const int status = RunUnprivileged([&] {
        IniSettingsStore store(home);
        if (store.Read(kApp, "Settings", "Time", "0") != "0") return 2;
        return store.Write(kApp, "Settings", "Music", "0") ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "1: the file was replaced, 2: a value was read";
    ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
    EXPECT_EQ(ReadFile(File()), before);
}

TEST_F(IniStoreTest, ARewriteKeepsTheFilePermissionsAndALinkStaysALink) {
    Store("[Settings]\nTime=2\n");
    ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
    ASSERT_TRUE(store().Write(kApp, "Settings", "Time", "3"));
    EXPECT_EQ(std::filesystem::status(File()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    // settings.ini as a link to a file kept elsewhere: that file is rewritten, the link stays.
    std::filesystem::create_directories(home + "/kept");
    std::filesystem::rename(File(), home + "/kept/saver.ini");
    std::filesystem::create_symlink("../kept/saver.ini", File());
    ASSERT_TRUE(store().Write(kApp, "Settings", "Music", "0"));
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(ReadFile(home + "/kept/saver.ini"), "[Settings]\nTime=3\nMusic=0\n");
    EXPECT_EQ(store().Read(kApp, "Settings", "Music", "1"), "0");

    // A link that names nothing is not replaced by a file.
    std::filesystem::remove(home + "/kept/saver.ini");
    EXPECT_FALSE(store().Write(kApp, "Settings", "Music", "1"));
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_FALSE(std::filesystem::exists(home + "/kept/saver.ini"));
}

TEST_F(IniStoreTest, AFileLargerThanASettingsFileCanBeHoldsNoValuesAndIsNotReplaced) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const std::string head = "[Settings]\nTime=2\n";
    struct Case {
        std::size_t size;
        const char* read;  // what Time reads as
        bool saved;        // whether a save of Time=4 goes through
    };
    const Case cases[] = {
        {kMiB, "2", true},  // as large as it may be: a save that does not grow it goes through
        {kMiB + 1, "0", false},
        {8 * kMiB, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string before = head + std::string(c.size - head.size(), '\n');
        Store(before);
        EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), c.read);
        const SettingsValue fallbacks[] = {{"Time", "0"}, {"Music", "1"}};
        EXPECT_EQ(store().ReadAll(kApp, "Settings", fallbacks),
                  (std::vector<std::string>{c.read, "1"}));
        EXPECT_EQ(store().Write(kApp, "Settings", "Time", "4"), c.saved);
        const std::string after = ReadFile(File());
        EXPECT_EQ(after.size(), c.size);
        EXPECT_EQ(after.substr(0, head.size()), c.saved ? "[Settings]\nTime=4\n" : head);
    }
    // A save that would make the file larger than that is refused.
    EXPECT_FALSE(store().Write(kApp, "Settings", "Music", "0"));
    EXPECT_EQ(ReadFile(File()).size(), 8 * kMiB);
    Store(head + std::string(kMiB - head.size(), '\n'));
    EXPECT_FALSE(store().Write(kApp, "Settings", "Music", "0"));
    EXPECT_EQ(ReadFile(File()), head + std::string(kMiB - head.size(), '\n'));
}

TEST_F(IniStoreTest, AReadOnlyFileOrOneOfAnotherUserIsNeverReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, who may write any file, and a second user";
    struct Case {
        mode_t mode;
        uid_t owner;
        const char* why;  // in the store's complaint
    };
    const Case cases[] = {
        {0444, 0, "read-only"},
        {0400, 0, "read-only"},
        {0644, 65534, "another user"},
        {0666, 65534, "another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " of " + std::to_string(c.owner));
        const std::string before = "[Settings]\nTime=2\n";
        Store(before);
        ASSERT_EQ(::chmod(File().c_str(), c.mode), 0);
        ASSERT_EQ(::chown(File().c_str(), c.owner, c.owner), 0);
        std::string complaint;
        IniSettingsStore store(home, [&](const std::string& why) { complaint = why; });
        EXPECT_EQ(store.Read(kApp, "Settings", "Time", "0"), "2");
        EXPECT_FALSE(store.Write(kApp, "Settings", "Time", "4"));
        EXPECT_NE(complaint.find(c.why), std::string::npos) << complaint;
        EXPECT_EQ(ReadFile(File()), before);
        struct stat st {};
        ASSERT_EQ(::stat(File().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.owner);
        std::filesystem::remove(File());
    }
}

// Another user may open a settings folder that an older version made with mode 0755, and could
// then hold a lock on the folder; the lock is a file that only the user may open.
TEST_F(IniStoreTest, AnotherUserCannotHoldASaveBack) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    for (const bool made_before : {false, true}) {
        SCOPED_TRACE(made_before ? "a folder of mode 0755 made before" : "a folder of the store's");
        std::filesystem::remove_all(Folder());
        if (made_before) {
            Store("[Settings]\nTime=2\n");
            ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        }
        ASSERT_TRUE(store().Write(kApp, "Settings", "Music", "1"));
        const std::string lock = Folder() + "/.lock/settings.ini.lock";
        const HeldByNobody other([&] {
            // Every way in: the folder, the lock's folder and the lock file.
            bool held = false;
            for (const std::string& path : {Folder(), Folder() + "/.lock", lock}) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                held = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) || held;
            }
            return held;
        });
        EXPECT_EQ(other.held(), made_before) << "the other user holds a lock on the folder";
        EXPECT_TRUE(store().Write(kApp, "Settings", "Music", "0"));
        EXPECT_EQ(store().Read(kApp, "Settings", "Music", "1"), "0");

        struct stat st {};
        ASSERT_EQ(::lstat(Folder().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, made_before ? 0755u : 0700u) << "the settings folder";
        ASSERT_EQ(::lstat((Folder() + "/.lock").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// Something planted where the saves keep their lock folder is set aside, never followed nor
// removed, and the save goes on with a folder of its own.
TEST_F(IniStoreTest, APlantedLockFolderIsSetAsideAndTheSaveGoesOn) {
    const std::string lock = Folder() + "/.lock";
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool root_only;
    };
    const std::vector<Case> cases = {
        {"a link to a folder elsewhere",
         [&] {
             std::filesystem::create_directories(home + "/elsewhere");
             WriteFile(home + "/elsewhere/settings.ini.lock", "theirs");
             std::filesystem::create_symlink(home + "/elsewhere", lock);
         },
         false},
        {"a link to nothing", [&] { std::filesystem::create_symlink(home + "/nothing", lock); },
         false},
        {"a file", [&] { WriteFile(lock, "theirs"); }, false},
        {"a folder that others may use",
         [&] {
             std::filesystem::create_directories(lock);
             ASSERT_EQ(::chmod(lock.c_str(), 0777), 0);
         },
         false},
        {"a folder of another user",
         [&] {
             std::filesystem::create_directories(lock);
             ASSERT_EQ(::chmod(lock.c_str(), 0700), 0);
             ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.root_only && ::geteuid() != 0) continue;
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Folder());
        Store("[Settings]\nTime=2\n");
        c.plant();
        const auto planted_status = std::filesystem::symlink_status(lock);

        EXPECT_TRUE(store().Write(kApp, "Settings", "Music", "0"));
        EXPECT_EQ(store().Read(kApp, "Settings", "Music", "1"), "0");
        EXPECT_EQ(store().Read(kApp, "Settings", "Time", "0"), "2");

        struct stat st {};
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        // What was planted is still there, under another name, as it was.
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(".lock.") || !name.ends_with(".planted")) continue;
            ++aside;
            EXPECT_EQ(entry.symlink_status().type(), planted_status.type()) << name;
        }
        EXPECT_EQ(aside, 1);
    }
    EXPECT_EQ(ReadFile(home + "/elsewhere/settings.ini.lock"), "theirs");
}

// A save cut short (the program killed while it wrote) leaves its temporary file beside the
// settings; the next program to read them removes it, unless a save runs at that moment.
TEST_F(IniStoreTest, WhatASaveCutShortLeftIsRemovedAtTheFirstRead) {
    Store("[Settings]\nTime=2\n");
    const std::string left = Folder() + "/.settings.ini.0123456789abcdef.tmp";
    const std::string other = Folder() + "/.other.ini.0123456789abcdef.tmp";
    WriteFile(left, "[Settings]\nTi");
    WriteFile(other, "not ours");

    {
        // A save runs: it holds the lock, and the temporary file may be its own.
        ASSERT_TRUE(store().Write(kApp, "Settings", "Time", "2"));
        WriteFile(left, "[Settings]\nTi");
        const int held =
            ::open((Folder() + "/.lock/settings.ini.lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        IniSettingsStore during(home);
        EXPECT_EQ(during.Read(kApp, "Settings", "Time", "0"), "2");
        EXPECT_TRUE(std::filesystem::exists(left));
        ::close(held);
    }

    IniSettingsStore next(home);
    EXPECT_EQ(next.Read(kApp, "Settings", "Time", "0"), "2");
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(other)) << "a file that is no temporary file of ours";
    EXPECT_EQ(ReadFile(File()), "[Settings]\nTime=2\n");
}

TEST_F(IniStoreTest, ALinkIntoAFolderThatCannotBeWrittenIsRefusedAndKeptAsItIs) {
    const std::string before = "[Settings]\nTime=2\n";
    std::filesystem::create_directories(Folder());
    std::filesystem::create_directories(home + "/kept");
    WriteFile(home + "/kept/saver.ini", before);
    std::filesystem::create_symlink("../kept/saver.ini", File());
    // The user's own folders and file, the file writable, the folder it is in not.
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    if (::geteuid() == 0) {
        for (const std::string& path : {Folder(), home + "/kept", home + "/kept/saver.ini"})
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod((home + "/kept").c_str(), 0555), 0);
    const int status = RunUnprivileged([&] {
        std::string complaint;
        IniSettingsStore store(home, [&](const std::string& why) { complaint = why; });
        if (store.Read(kApp, "Settings", "Time", "0") != "2") return 2;
        if (store.Write(kApp, "Settings", "Time", "4")) return 1;
        return complaint.find("kept cannot be written") != std::string::npos ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "1: the file was rewritten, 2: it could not be read, 3: no reason";
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(ReadFile(home + "/kept/saver.ini"), before);
    ASSERT_EQ(::chmod((home + "/kept").c_str(), 0755), 0);
}

// The settings as the program keeps them, through the store.
TEST_F(IniStoreTest, SettingsWrittenByTheProgramReadBack) {
    LinuxProgramFacts facts(
        {}, SystemEnvironment(), [] { return std::nullopt; }, "/opt/orvak/orvak-screensaver");
    SubMain state;
    state.DefaultScreenDivide = 10;
    ASSERT_TRUE(ReadSettings(state, store(), facts));
    EXPECT_EQ(state.Settings.ScreenDivide, 10);
    EXPECT_EQ(state.Settings.Music, 1);
    EXPECT_EQ(state.Settings.Time, 0);
    EXPECT_TRUE(state.Settings.RandomGrid);

    state.Settings = SaverSettings{.ScreenDivide = 2, .Music = 0, .Time = -1};
    ASSERT_TRUE(SaveSettings(state, store(), facts));
    EXPECT_EQ(ReadFile(File()), "[Settings]\nScreen_Divide=2\nMusic=0\ntime=-1\n");

    SubMain again;
    ASSERT_TRUE(ReadSettings(again, store(), facts));
    EXPECT_EQ(again.Settings.ScreenDivide, 2);
    EXPECT_EQ(again.Settings.Music, 0);
    EXPECT_EQ(again.Settings.Time, -1);
    EXPECT_FALSE(again.Settings.RandomGrid);

    // A copy of the program under another name keeps settings of its own.
    LinuxProgramFacts copy(
        {}, SystemEnvironment(), [] { return std::nullopt; }, "/opt/orvak/my-saver");
    SubMain other;
    other.DefaultScreenDivide = 10;
    ASSERT_TRUE(ReadSettings(other, store(), copy));
    EXPECT_EQ(other.Settings.ScreenDivide, 10);
}

}  // namespace
}  // namespace orvak::qt::test
