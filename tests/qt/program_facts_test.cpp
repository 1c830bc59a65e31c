// The command line and the host as the program sees them, from argv and the environment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/qt/program_facts.h"
#include "show/media_scan.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

struct HostCase {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::optional<WindowHandle> root;  // the X root window, none without X
    std::string command_line;
    std::optional<WindowHandle> hosted;
};

TEST(ProgramFacts, CommandLineAndHostFromArgumentsAndEnvironment) {
    const std::map<std::string, std::string> daemon{{"XSCREENSAVER_WINDOW", "0x2a00007"}};
    // clang-format off
    const HostCase cases[] = {
        {{}, {}, 0x2ef, "", std::nullopt},  // the settings dialog
        {{"/s"}, {}, 0x2ef, "/s", std::nullopt},
        {{"/p", "1234"}, {}, 0x2ef, "/p 1234", std::nullopt},
        {{"/c:77"}, {}, 0x2ef, "/c:77", std::nullopt},
        {{"/x"}, {}, 0x2ef, "/x", std::nullopt},
        {{"a", " b", "c "}, {}, 0x2ef, "a  b c ", std::nullopt},
        // The daemon's full screen: no argument, the window in the environment.
        {{}, daemon, 0x2ef, "", 0x2a00007},
        {{}, {{"XSCREENSAVER_WINDOW", "44040199"}}, 0x2ef, "", 44040199},
        {{}, {{"XSCREENSAVER_WINDOW", "window"}}, 0x2ef, "", std::nullopt},
        {{"/s"}, daemon, 0x2ef, "/s", std::nullopt},
        // The daemon's settings preview.
        {{"-window-id", "0x2a00007"}, daemon, 0x2ef, "/p 44040199", std::nullopt},
        {{"--window-id", "1234"}, {}, 0x2ef, "/p 1234", std::nullopt},
        {{"--window-id", "0xZZ"}, {}, 0x2ef, "--window-id 0xZZ", std::nullopt},
        {{"--window-id", "0x100000000"}, {}, 0x2ef, "--window-id 0x100000000", std::nullopt},
        // Drawing on the root window, or in the daemon's window when it gives one.
        {{"-root"}, daemon, 0x2ef, "-root", 0x2a00007},
        {{"-root"}, {}, 0x2ef, "-root", 0x2ef},
        {{"--root"}, {}, 0x2ef, "--root", 0x2ef},
        {{"-root"}, {}, std::nullopt, "-root", std::nullopt},
    };
    // clang-format on
    for (const HostCase& c : cases) {
        std::string trace;
        for (const auto& a : c.args) trace += "[" + a + "]";
        for (const auto& [k, v] : c.env) trace += " " + k + "=" + v;
        SCOPED_TRACE(trace);
        const auto root = c.root;
        LinuxProgramFacts facts(
            c.args, TableEnvironment(c.env), [root] { return root; }, "/opt/o/orvak-screensaver");
        EXPECT_EQ(facts.CommandLine(), c.command_line);
        const auto hosted = facts.Hosted();
        EXPECT_EQ(hosted.has_value(), c.hosted.has_value());
        if (hosted && c.hosted) {
            EXPECT_EQ(hosted->window, *c.hosted);
        }
    }
}

TEST(ProgramFacts, FolderAndStemOfTheProgramFile) {
    struct Case {
        std::string executable, folder, stem;
    };
    // clang-format off
    const Case cases[] = {
        {"/opt/orvak/orvak-screensaver", "/opt/orvak", "orvak-screensaver"},
        {"/usr/libexec/xscreensaver/my.saver", "/usr/libexec/xscreensaver", "my"},
        {"/orvak-screensaver", "", "orvak-screensaver"},
    };
    // clang-format on
    for (const Case& c : cases) {
        LinuxProgramFacts facts(
            {}, TableEnvironment({}), [] { return std::nullopt; }, c.executable);
        EXPECT_EQ(facts.ProgramFolder(), c.folder);
        EXPECT_EQ(facts.ProgramFileStem(), c.stem);
        EXPECT_EQ(facts.PathSeparator(), '/');
    }
}

TEST(ProgramFacts, AnotherInstanceIsAnotherProcessOfTheSameProgramFile) {
    QTemporaryDir dir;
    const std::string program = dir.path().toStdString() + "/orvak-screensaver";
    std::filesystem::copy_file("/bin/sleep", program);
    LinuxProgramFacts facts(
        {}, TableEnvironment({}), [] { return std::nullopt; }, program);
    EXPECT_FALSE(facts.AnotherInstanceRunning());

    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The child runs the program file once exec has happened.
    bool seen = false;
    for (int i = 0; i < 500 && !seen; ++i) {
        seen = facts.AnotherInstanceRunning();
        if (!seen) ::usleep(10000);
    }
    EXPECT_TRUE(seen);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(facts.AnotherInstanceRunning());
}

// A program with an orvak folder beside it (a build tree, an unpacked copy) reads that folder
// and never asks where the user's folders are.
TEST(ProgramFacts, MediaBesideTheProgramWhereItsOrvakFolderIs) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::filesystem::create_directories(folder + "/orvak");
    bool asked = false;
    LinuxProgramFacts facts(
        {}, TableEnvironment({}), [] { return std::nullopt; }, folder + "/orvak-screensaver",
        [&] {
            asked = true;
            return UserMediaPlaces{};
        });
    const MediaFolders media = facts.Media();
    EXPECT_EQ(media.Pictures, folder + "/orvak/Pictures");
    EXPECT_EQ(media.Music, folder + "/orvak/Music");
    EXPECT_FALSE(asked);
    // Linux minds case: the message names the folder that is read, capital P and all.
    EXPECT_TRUE(facts.CaseSensitiveNames());
    EXPECT_EQ(NoPicturesMessage(facts),
              "No Picture files present in the directory " + folder + "/orvak/Pictures !!!");
}

// The installed program: Orvak in the user's own folders, made and filled with the samples on
// the first start only; what the user has done to them since stays as it is.
class UserMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir_.path().toStdString();
        for (const char* sub :
             {"/samples/Pictures", "/samples/Music", "/home/Bilder", "/home/Musik", "/libexec"})
            std::filesystem::create_directories(root + sub);
        WriteFile(root + "/samples/Pictures/moon.gif", "GIF89a");
        WriteFile(root + "/samples/Pictures/rings.jpg", "jpeg");
        WriteFile(root + "/samples/Music/chimes.wav", "RIFF");
    }
    MediaFolders Start() {
        LinuxProgramFacts facts(
            {}, TableEnvironment({}), [] { return std::nullopt; }, root + "/libexec/orvak",
            [this] {
                return UserMediaPlaces{root + "/home/Bilder", root + "/home/Musik",
                                       root + "/samples"};
            });
        const MediaFolders first = facts.Media();
        const MediaFolders again = facts.Media();
        EXPECT_EQ(first.Pictures, again.Pictures);
        EXPECT_EQ(first.Music, again.Music);
        return first;
    }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string root;

private:
    QTemporaryDir dir_;
};

TEST_F(UserMediaTest, FirstStartMakesTheFoldersWithTheSamples) {
    const MediaFolders media = Start();
    EXPECT_EQ(media.Pictures, root + "/home/Bilder/Orvak");
    EXPECT_EQ(media.Music, root + "/home/Musik/Orvak");
    EXPECT_EQ(Names(media.Pictures), (std::vector<std::string>{"moon.gif", "rings.jpg"}));
    EXPECT_EQ(Names(media.Music), std::vector<std::string>{"chimes.wav"});
    EXPECT_EQ(ReadFile(media.Pictures + "/moon.gif"), "GIF89a");
}

TEST_F(UserMediaTest, LaterStartsLeaveTheUsersFoldersAsTheyAre) {
    const MediaFolders media = Start();
    std::filesystem::remove(media.Pictures + "/moon.gif");
    WriteFile(media.Pictures + "/holiday.jpg", "mine");
    std::filesystem::remove(media.Music + "/chimes.wav");
    Start();
    EXPECT_EQ(Names(media.Pictures), (std::vector<std::string>{"holiday.jpg", "rings.jpg"}));
    EXPECT_TRUE(Names(media.Music).empty());
}

TEST_F(UserMediaTest, WithoutSamplesTheFoldersAreMadeEmpty) {
    std::filesystem::remove_all(root + "/samples");
    const MediaFolders media = Start();
    EXPECT_TRUE(std::filesystem::is_directory(media.Pictures));
    EXPECT_TRUE(Names(media.Pictures).empty());
}

// Without a home folder nothing is made anywhere: the folders beside the program are named.
TEST(ProgramFacts, WithoutUserFoldersTheFoldersBesideTheProgramAreNamed) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    LinuxProgramFacts facts(
        {}, TableEnvironment({}), [] { return std::nullopt; }, folder + "/orvak-screensaver",
        [&] {
            return UserMediaPlaces{"", "", folder + "/samples"};
        });
    EXPECT_EQ(facts.Media().Pictures, folder + "/orvak/Pictures");
    EXPECT_EQ(facts.Media().Music, folder + "/orvak/Music");
    EXPECT_FALSE(std::filesystem::exists(folder + "/orvak"));
}

// The standard places are the desktop's user folders: XDG_PICTURES_DIR and XDG_MUSIC_DIR of the
// environment where the session sets them (absolute paths only, as the XDG variables go), else
// those of user-dirs.dirs; the samples lie where the package puts them beside the program's
// folder.
TEST(ProgramFacts, StandardPlacesAreTheXdgUserFolders) {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString();
    std::filesystem::create_directories(home + "/config");
    WriteFile(home + "/config/user-dirs.dirs",
              "XDG_PICTURES_DIR=\"$HOME/Fotos\"\nXDG_MUSIC_DIR=\"$HOME/Klang\"\n");
    const QByteArray old_home = qgetenv("HOME"), old_config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/config"));
    struct Case {
        const char* label;
        std::map<std::string, std::string> env;
        std::string pictures, music;
    };
    const Case cases[] = {
        {"user-dirs.dirs alone", {}, home + "/Fotos", home + "/Klang"},
        {"the environment first",
         {{"XDG_PICTURES_DIR", "/srv/pics/"}, {"XDG_MUSIC_DIR", "/srv/tunes"}},
         "/srv/pics",
         "/srv/tunes"},
        {"one of them set", {{"XDG_MUSIC_DIR", "/srv/tunes"}}, home + "/Fotos", "/srv/tunes"},
        {"empty or relative values count as unset",
         {{"XDG_PICTURES_DIR", ""}, {"XDG_MUSIC_DIR", "Music"}},
         home + "/Fotos",
         home + "/Klang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const UserMediaPlaces places =
            StandardUserPlaces("/usr/libexec/xscreensaver", TableEnvironment(c.env));
        EXPECT_EQ(places.pictures, c.pictures);
        EXPECT_EQ(places.music, c.music);
        EXPECT_EQ(places.samples, "/usr/share/orvak-screensaver");
    }
    qputenv("HOME", old_home);
    qputenv("XDG_CONFIG_HOME", old_config);
}

TEST(ProgramFacts, WindowIds) {
    EXPECT_EQ(ParseWindowId("0x2a00007"), 0x2a00007u);
    EXPECT_EQ(ParseWindowId("0X2A00007"), 0x2a00007u);
    EXPECT_EQ(ParseWindowId("4294967295"), 4294967295u);
    EXPECT_EQ(ParseWindowId("4294967296"), std::nullopt);
    EXPECT_EQ(ParseWindowId("0x"), std::nullopt);
    EXPECT_EQ(ParseWindowId(""), std::nullopt);
    EXPECT_EQ(ParseWindowId("12ab"), std::nullopt);
    EXPECT_EQ(ParseWindowId(" 12"), std::nullopt);
}

}  // namespace
}  // namespace orvak::qt::test
