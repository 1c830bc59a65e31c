// The Linux program's own switches: answered on the terminal, every other one left to the
// program's run modes.
#include <filesystem>
#include <sstream>

#include "about/about_layout.h"
#include "linux_program/switches.h"
#include "qt/test_support.h"

namespace orvak::linux_program::test {
using namespace qt::test;  // the Qt tests' own: a home of the test's, files read and written
using qt::TableEnvironment;
namespace {

// A code is the exit status of a switch that was answered; no code means that the command line is
// left to the run modes.
struct Answer {
    std::optional<int> code;
    std::string out, err;
};

// Runs one command line against a table of variables and two string streams, so neither the real
// environment nor the terminal is involved.
Answer Ask(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::ostringstream out, err;
    const auto code = AnswerOwnSwitch(args, TableEnvironment(env), out, err);
    return {code, out.str(), err.str()};
}

TEST(Switches, HelpAndVersionGoToStandardOutput) {
    const Answer help = Ask({"--help"}, {});
    EXPECT_EQ(help.code, 0);
    // Only the first line is fixed word for word; the rest of the help is checked for the switches
    // it has to name, including /s and -root, which are not answered here.
    EXPECT_TRUE(help.out.starts_with("Usage: orvak-screensaver [SWITCH]\n")) << help.out;
    for (const char* named : {"/s", "--window-id", "--add-to-xscreensaver", "-root"})
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    EXPECT_TRUE(help.err.empty());

    const Answer version = Ask({"--version"}, {});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "orvak-screensaver " + std::string(ProgramVersion()) + "\n");
    // Ties the two version texts together: changing one without the other fails here.
    EXPECT_EQ("Version " + std::string(ProgramVersion()), kVersionText) << "as the About box says";
}

TEST(Switches, EveryOtherCommandLineIsTheProgramsOwn) {
    // An own switch counts only when it is spelled exactly and stands alone: "--help" with "/s"
    // after it, or "-help" with one dash, goes to the run modes.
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
        // The message takes the first argument only if there is one, as the first row is empty.
        EXPECT_EQ(a.code, std::nullopt) << (args.empty() ? "" : args[0]);
        EXPECT_TRUE(a.out.empty());
    }
}

class AddSwitch : public TempHomeTest {};

TEST_F(AddSwitch, EditsTheHomesFileOnceAndSaysWhatItDid) {
    // The file lists one other saver, so adding has to extend an existing list and not start a new
    // one.
    WriteFile(home + "/.xscreensaver", "programs: maze -root\n");
    const Answer first = Ask({"--add-to-xscreensaver"}, {{"HOME", home}});
    EXPECT_EQ(first.code, 0);
    EXPECT_NE(first.out.find("Added Orvak Screen Saver"), std::string::npos) << first.out;
    EXPECT_NE(ReadFile(home + "/.xscreensaver").find("orvak-screensaver -root"), std::string::npos);
    // A second run is no error: the code stays 0 and only the message differs.
    const Answer second = Ask({"--add-to-xscreensaver"}, {{"HOME", home}});
    EXPECT_EQ(second.code, 0);
    EXPECT_NE(second.out.find("already lists"), std::string::npos) << second.out;
}

// The two commands through the program's own settings: the daemon's mode as it was comes back
// byte for byte, and what was kept of it goes with the entry.
TEST_F(AddSwitch, RemovingPutsBackWhatAddingReplaced) {
    // The uneven tabs, the continued lines and the comment are there on purpose: a file that was
    // parsed and written anew would hardly match them byte for byte. The mode random and the
    // selection -1 are the values that adding replaces.
    const std::string before =
        "# XScreenSaver Preferences File\ntimeout:\t0:10:00\nmode:\t\trandom\nselected:\t-1\n"
        "programs:\t\t\t\t\t      \\\n\t\t\t\t  maze -root\t\t\t    \\n\n\nfade:\tTrue\n";
    WriteFile(home + "/.xscreensaver", before);
    // Both variables lead into the test's home, so the two commands share one configuration folder
    // that goes with the test.
    const std::map<std::string, std::string> env{{"HOME", home},
                                                 {"XDG_CONFIG_HOME", home + "/config"}};
    const Answer add = Ask({"--add-to-xscreensaver"}, env);
    EXPECT_EQ(add.code, 0) << add.err;
    EXPECT_NE(add.out.find("in place of mode: random"), std::string::npos) << add.out;
    const std::string added = ReadFile(home + "/.xscreensaver");
    // Adding switches the daemon to a single saver and replaces the selection; these are the lines
    // that removing has to turn back.
    EXPECT_NE(added.find("mode:\t\tone\nselected:\t1\n"), std::string::npos) << added;

    const Answer remove = Ask({"--remove-from-xscreensaver"}, env);
    EXPECT_EQ(remove.code, 0) << remove.err;
    EXPECT_EQ(ReadFile(home + "/.xscreensaver"), before);
    // Added again and removed again: the same, from what was kept the second time.
    ASSERT_EQ(Ask({"--add-to-xscreensaver"}, env).code, 0);
    // The same text as after the first time shows that removing left nothing behind that changes a
    // later adding.
    EXPECT_EQ(ReadFile(home + "/.xscreensaver"), added);
    ASSERT_EQ(Ask({"--remove-from-xscreensaver"}, env).code, 0);
    EXPECT_EQ(ReadFile(home + "/.xscreensaver"), before);
}

TEST_F(AddSwitch, AFailureGoesToStandardErrorWithCode1) {
    // The home named here does not exist, so the daemon's file cannot be written in it.
    const Answer a = Ask({"--add-to-xscreensaver"}, {{"HOME", home + "/no such folder"}});
    EXPECT_EQ(a.code, 1);
    EXPECT_TRUE(a.out.empty());
    // The message begins with the program's name, as is usual for errors on a terminal.
    EXPECT_NE(a.err.find("orvak-screensaver: "), std::string::npos) << a.err;
}

// The session starts the daemon only where an autostart folder it reads says so: the program
// adds an entry of its own where none does, and takes back only that one.
class DaemonAutostart : public TempHomeTest {
protected:
    // Only the system's autostart folder is made, and it is empty; the user's is merely named, so
    // the program has to make it when it writes an entry.
    void SetUp() override {
        TempHomeTest::SetUp();
        system = home + "/xdg";
        user = home + "/.config/autostart";
        std::filesystem::create_directories(system + "/autostart");
        WriteFile(home + "/.xscreensaver", "programs: maze -root\n");
    }
    Answer Run(const char* which) {
        // XDG_CONFIG_DIRS replaces the default /etc/xdg, so an autostart entry of the machine that
        // runs the test has no influence. Its first folder is missing and has to be passed over.
        return Ask({which}, {{"HOME", home}, {"XDG_CONFIG_DIRS", "/nonexistent:" + system}});
    }
    // The file the program writes when no entry starts the daemon; one of the cases below puts a
    // user's file at the same path.
    std::string ours() const { return user + "/xscreensaver.desktop"; }
    std::string system, user;
};

TEST_F(DaemonAutostart, WithoutOneTheProgramWritesItsOwnAndRemovesIt) {
    const Answer add = Run("--add-to-xscreensaver");
    EXPECT_EQ(add.code, 0) << add.err;
    EXPECT_NE(add.out.find("Made " + ours() + " so that the X screen saver daemon starts"),
              std::string::npos)
        << add.out;
    const std::string entry = ReadFile(ours());
    // The line break in front keeps the text from matching inside a TryExec line.
    EXPECT_NE(entry.find("\nExec=xscreensaver --no-splash\n"), std::string::npos) << entry;
    // On the second run the program's own entry is already there and must stay as it was.
    EXPECT_EQ(Run("--add-to-xscreensaver").code, 0);
    EXPECT_EQ(ReadFile(ours()), entry) << "once";

    const Answer remove = Run("--remove-from-xscreensaver");
    EXPECT_EQ(remove.code, 0) << remove.err;
    // Removing undoes two things and reports each: the saver's place in the daemon's list, and the
    // autostart entry.
    EXPECT_NE(remove.out.find("Took Orvak Screen Saver out"), std::string::npos) << remove.out;
    EXPECT_NE(remove.out.find("Removed " + ours()), std::string::npos) << remove.out;
    EXPECT_FALSE(std::filesystem::exists(ours()));
    EXPECT_EQ(ReadFile(home + "/.xscreensaver"), "programs: maze -root\n");
}

TEST_F(DaemonAutostart, AnEntryAlreadyThereIsLeftAsItIs) {
    struct Case {
        const char* label;
        std::string file, text, said;
    };
    // The daemon is started here through a wrapper script, so the Exec line names no program
    // called plain xscreensaver; the entry has to be recognised all the same.
    const std::string wrapper =
        "[Desktop Entry]\nTryExec=xscreensaver\n"
        "Exec=/usr/share/xscreensaver/xscreensaver-wrapper.sh -nosplash\n";
    // Each row puts one file in place, and said is the part of the message that shows how it was
    // understood. A file that starts the daemon counts under any name, a hidden one counts as the
    // user's decision, and a file of the program's name for another purpose is left alone.
    const Case cases[] = {
        {"the system's wrapper", system + "/autostart/xscreensaver.desktop", wrapper,
         "starts with your session (" + system + "/autostart/xscreensaver.desktop)"},
        {"the user's own, of another name", user + "/saver.desktop",
         "[Desktop Entry]\nExec=/usr/bin/xscreensaver -no-splash\n",
         "starts with your session (" + user + "/saver.desktop)"},
        {"switched off by the user", user + "/xscreensaver.desktop",
         "[Desktop Entry]\nExec=xscreensaver\nHidden=true\n", "is switched off"},
        {"the user's own file of our name, for something else", user + "/xscreensaver.desktop",
         "[Desktop Entry]\nExec=my-locker\n", "Left " + user + "/xscreensaver.desktop as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both folders are emptied for each case, so that a file of the row before cannot decide
        // this one.
        std::filesystem::remove_all(user);
        std::filesystem::remove_all(system + "/autostart");
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(system + "/autostart");
        WriteFile(c.file, c.text);
        const Answer add = Run("--add-to-xscreensaver");
        EXPECT_EQ(add.code, 0) << add.err;
        EXPECT_NE(add.out.find(c.said), std::string::npos) << add.out;
        const Answer remove = Run("--remove-from-xscreensaver");
        EXPECT_EQ(remove.code, 0) << remove.err;
        // Adding wrote no entry, so removing must not claim to have removed one.
        EXPECT_EQ(remove.out.find("Removed"), std::string::npos) << remove.out;
        EXPECT_EQ(ReadFile(c.file), c.text);
        // Catches an entry written beside the existing one: the user's folder holds the case's
        // file if it lies there, and otherwise nothing.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user),
                                std::filesystem::directory_iterator()),
                  c.file.starts_with(user) ? 1 : 0);
    }
}

TEST(Switches, WithoutADisplayTheProgramSaysSoOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        // No value means that the program goes on, because a display or a chosen platform may let
        // it start.
        std::optional<int> code;
        const char* said;
    };
    // Unknown arguments are reported ahead of the missing display, and an empty DISPLAY counts as
    // none. A platform chosen by variable or switch lets the program go on even without a display,
    // since "offscreen" needs none.
    const Case cases[] = {
        {{"--bogus"}, {}, 1, "orvak-screensaver: Unknown command-line arguments: [--bogus]\n"},
        {{"/x", "y"}, {{"DISPLAY", ""}}, 1, "Unknown command-line arguments: [/x y]"},
        {{"-root"}, {}, 1, "Unknown command-line arguments: [-root]"},
        {{"/s"}, {}, 1, "no display"},
        {{}, {}, 1, "no display"},
        {{"--bogus"}, {{"DISPLAY", ":0"}}, std::nullopt, ""},
        {{"--bogus"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt, ""},
        {{"--bogus"}, {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt, ""},
        {{"-platform", "offscreen", "/s"}, {}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        std::ostringstream err;
        EXPECT_EQ(AnswerWithoutDisplay(c.args, TableEnvironment(c.env), err), c.code);
        // The two outcomes are checked apart because searching for the empty text would succeed in
        // any message; where the program goes on, nothing at all may be printed.
        if (c.code) {
            EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        } else {
            EXPECT_EQ(err.str(), "");
        }
    }
}

}  // namespace
}  // namespace orvak::linux_program::test
