// The command line and the host as the program sees them, from argv and the environment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/qt/program_facts.h"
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
