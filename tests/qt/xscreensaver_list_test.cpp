// --add-to-xscreensaver: one entry more in the user's list of the daemon's programs, the rest
// of the file as it was.
#include <sys/stat.h>

#include <filesystem>

#include "platform/qt/xscreensaver_list.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

// The daemon's defaults as its app-defaults file writes them.
constexpr const char* kDefaults =
    "! comment\n"
    "*mode:\t\t\trandom\n"
    "*programs:\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"
    "\n"
    "*hacks.maze.name: Maze\n";

// The line ends with the two characters \n and then a real line break. No backslash stands before
// that break, so the list ends here.
constexpr const char* kOurLine =
    "\t\t\t\t  \"Orvak Screen Saver\" orvak-screensaver -root\t\t    \\n\n";

// Each case compares the whole text, so a change outside the list fails as well. The line that was
// last gains what it lacks to be continued: a backslash after an existing \n, or both when the \n
// is missing too.
TEST(XScreenSaverList, TheEntryGoesAfterTheLastProgramAndTheRestStays) {
    struct Case {
        const char* label;
        std::string before, after;
    };
    const std::string head = "# XScreenSaver Preferences File\nmode:\t\tone\nselected:\t3\n\n";
    // Starts with two line breaks. Where the last program has no line end of its own, the first of
    // them ends its line; our line brings its own break, so that case expects tail.substr(1).
    const std::string tail = "\n\npointerHysteresis:\t10\n";
    // clang-format off
    const Case cases[] = {
        {"the daemon's own layout",
         head + "programs:\t\t\t\t\t      \\\n\t\t\t\t  maze -root\t\t\t    \\n\\\n"
                "-\t\t\t\t  pyro -root\t\t\t    \\n\n" + tail,
         head + "programs:\t\t\t\t\t      \\\n\t\t\t\t  maze -root\t\t\t    \\n\\\n"
                "-\t\t\t\t  pyro -root\t\t\t    \\n\\\n" + kOurLine + tail},
        {"a last program without its \\n",
         head + "programs: \\\n  maze -root \\n\\\n  pyro -root" + tail,
         head + "programs: \\\n  maze -root \\n\\\n  pyro -root\\n\\\n" + kOurLine + tail.substr(1)},
        {"the list on the name's line",
         head + "programs: maze -root\n" + tail,
         head + "programs: maze -root\\n\\\n" + kOurLine + tail},
        {"an empty list",
         head + "programs:\n" + tail,
         head + "programs:\\\n" + kOurLine + tail},
        {"no programs: the daemon's, then ours, at the end",
         "mode: one\nlock: False",
         std::string("mode: one\nlock: False\n") + "programs:\t\t\t\t\t\t\t      \\\n"
             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
             "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n" + kOurLine},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty list gets only the continuing backslash, as there is no program to end with \n.
        // A file without a final line break, such as one ending in "lock: False", gets one before
        // the list is appended.
        EXPECT_EQ(WithOurEntry(c.before, kDefaults), c.after);
    }
}

// No value means that there is nothing to write. An entry counts as ours with a quoted title, with
// a leading "-", with a folder before the program's name, or without -root.
TEST(XScreenSaverList, NeverTwice) {
    for (const char* listed :
         {"programs: \\\n  \"Orvak Screen Saver\" orvak-screensaver -root \\n\n",
          "programs: \\\n- /usr/bin/orvak-screensaver -root\\n\\\n  maze\n",
          "programs: \\\n  maze -root \\n\\\n  orvak-screensaver\n"}) {
        SCOPED_TRACE(listed);
        EXPECT_EQ(WithOurEntry(std::string(listed), kDefaults), std::nullopt);
    }
    // Another program whose name holds ours is not ours.
    EXPECT_NE(WithOurEntry(std::string("programs: my-orvak-screensaver-clone\n"), kDefaults),
              std::nullopt);
    // The entry added once is found the second time.
    const auto once = WithOurEntry(std::string("programs: maze -root\n"), kDefaults);
    // Stops here if nothing was added, since the next check needs a text to feed back in.
    ASSERT_TRUE(once);
    EXPECT_EQ(WithOurEntry(once, kDefaults), std::nullopt);
}

TEST(XScreenSaverList, WithoutAFileTheDaemonsDefaultsAreTheList) {
    // No value stands for a missing file, which differs from a file that has no programs line.
    const auto made = WithOurEntry(std::nullopt, kDefaults);
    ASSERT_TRUE(made);
    // The defaults write the name as "*programs:"; the star must be gone in the user's file.
    EXPECT_EQ(made->find("*"), std::string::npos) << *made;
    EXPECT_NE(made->find("programs:\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                         "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n" +
                         std::string(kOurLine)),
              std::string::npos)
        << *made;
    EXPECT_EQ(made->find("mode"), std::string::npos) << "only the list: the rest stays default";
}

class XScreenSaverFile : public TempHomeTest {
protected:
    // The base class has to run first: it sets home, from which both paths are built. Only the
    // defaults are written, so each test starts without a user's file unless it writes one.
    void SetUp() override {
        TempHomeTest::SetUp();
        config = home + "/.xscreensaver";
        defaults = home + "/XScreenSaver";
        WriteFile(defaults, kDefaults);
    }
    std::string config, defaults;
};

TEST_F(XScreenSaverFile, CreatesThenAddsNothingMoreAndSaysSo) {
    const ListResult made = AddToXScreenSaver(config, defaults);
    EXPECT_EQ(made.edit, ListEdit::Created);
    EXPECT_NE(made.message.find(config), std::string::npos) << made.message;
    // The file must hold just what the text function returns for a missing file, which ties the
    // two layers together.
    EXPECT_EQ(ReadFile(config), *WithOurEntry(std::nullopt, kDefaults));

    const ListResult again = AddToXScreenSaver(config, defaults);
    EXPECT_EQ(again.edit, ListEdit::AlreadyIn);
    EXPECT_NE(again.message.find("nothing was changed"), std::string::npos) << again.message;
    EXPECT_EQ(ReadFile(config), *WithOurEntry(std::nullopt, kDefaults));
}

TEST_F(XScreenSaverFile, AddsToTheUsersFileAndKeepsItsPermissions) {
    // Mixes a CRLF line, a blank line after the list and a last line without a break, all of which
    // must come through unchanged.
    const std::string before = "mode: one\r\nprograms: maze -root\n\ntimeout: 0:10:00";
    WriteFile(config, before);
    ::chmod(config.c_str(), 0600);
    const ListResult added = AddToXScreenSaver(config, defaults);
    EXPECT_EQ(added.edit, ListEdit::Added);
    EXPECT_EQ(ReadFile(config), "mode: one\r\nprograms: maze -root\\n\\\n" + std::string(kOurLine) +
                                    "\ntimeout: 0:10:00");
    struct stat info {};
    ASSERT_EQ(::stat(config.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions, which must still be
    // the 0600 set before the edit.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No file of this name may stay beside the list after a successful edit.
    EXPECT_FALSE(std::filesystem::exists(config + ".orvak-new"));
}

TEST_F(XScreenSaverFile, AFolderThatCannotBeWrittenLeavesNoFile) {
    const std::string missing = home + "/no such folder/.xscreensaver";
    const ListResult result = AddToXScreenSaver(missing, defaults);
    EXPECT_EQ(result.edit, ListEdit::Failed);
    EXPECT_NE(result.message.find(missing), std::string::npos) << result.message;
    // The missing folder must not be created on the way to the failure either.
    EXPECT_FALSE(std::filesystem::exists(home + "/no such folder"));
}

}  // namespace
}  // namespace orvak::qt::test
