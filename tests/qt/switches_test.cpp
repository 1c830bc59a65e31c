// The Linux program's own switches: answered on the terminal, every other one left to the
// program's run modes.
#include <sstream>

#include "about/about_layout.h"
#include "platform/qt/switches.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

// Runs the program's switch handler in memory and checks its exit code and both of its output
// texts. Each test passes an argument list and a table of environment variables through Ask, which
// gathers the results into one Answer. A code means that the switch was answered here; no code
// means that the command line is left to the run modes. The tests of the adding switch also work
// on a real file in a temporary home.
struct Answer {
    std::optional<int> code;
    std::string out, err;
};

Answer Ask(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::ostringstream out, err;
    const auto code = AnswerOwnSwitch(args, TableEnvironment(env), out, err);
    return {code, out.str(), err.str()};
}

TEST(Switches, HelpAndVersionGoToStandardOutput) {
    const Answer help = Ask({"--help"}, {});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: orvak-screensaver [SWITCH]\n")) << help.out;
    // The help must also name run modes such as /s and -root, which this handler does not answer
    // itself.
    for (const char* named : {"/s", "--window-id", "--add-to-xscreensaver", "-root"})
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    EXPECT_TRUE(help.err.empty());

    const Answer version = Ask({"--version"}, {});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "orvak-screensaver " + std::string(ProgramVersion()) + "\n");
    // Ties the About box's text to the same version, so that changing only one of them fails here.
    EXPECT_EQ("Version " + std::string(ProgramVersion()), kVersionText) << "as the About box says";
}

// A switch counts only when spelled exactly and standing alone: "--help" with "/s" after it gets
// no code, and neither does "-help".
TEST(Switches, EveryOtherCommandLineIsTheProgramsOwn) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"/s"},
                                               {"/c"},
                                               {"--helpme"},
                                               {"-help"},
                                               {"--help", "/s"},
                                               {"/x"},
                                               {"-root"},
                                               {"--version", "x"}}) {
        const Answer a = Ask(args, {});
        // The empty command line has no args[0] to name in the failure message.
        EXPECT_EQ(a.code, std::nullopt) << (args.empty() ? "" : args[0]);
        EXPECT_TRUE(a.out.empty());
    }
}

class AddSwitch : public TempHomeTest {};

TEST_F(AddSwitch, EditsTheHomesFileOnceAndSaysWhatItDid) {
    WriteFile(home + "/.xscreensaver", "programs: maze -root\n");
    const Answer first = Ask({"--add-to-xscreensaver"}, {{"HOME", home}});
    EXPECT_EQ(first.code, 0);
    EXPECT_NE(first.out.find("Added Orvak Screen Saver"), std::string::npos) << first.out;
    EXPECT_NE(ReadFile(home + "/.xscreensaver").find("orvak-screensaver -root"), std::string::npos);
    const Answer second = Ask({"--add-to-xscreensaver"}, {{"HOME", home}});
    // Finding the entry already there is a success too, so the code stays 0.
    EXPECT_EQ(second.code, 0);
    EXPECT_NE(second.out.find("already lists"), std::string::npos) << second.out;
}

TEST_F(AddSwitch, AFailureGoesToStandardErrorWithCode1) {
    // HOME names a folder that does not exist, so the list cannot be written there.
    const Answer a = Ask({"--add-to-xscreensaver"}, {{"HOME", home + "/no such folder"}});
    EXPECT_EQ(a.code, 1);
    EXPECT_TRUE(a.out.empty());
    EXPECT_NE(a.err.find("orvak-screensaver: "), std::string::npos) << a.err;
}

}  // namespace
}  // namespace orvak::qt::test
