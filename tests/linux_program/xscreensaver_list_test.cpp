// --add-to-xscreensaver: one entry more in the user's list of the daemon's programs, the rest
// of the file as it was.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "linux_program/xscreensaver_list.h"
#include "qt/test_support.h"

namespace orvak::linux_program::test {
using namespace qt::test;  // the Qt tests' own: a home of the test's, files read and written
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

// Ends in a backslash and an n, two characters that close a program inside the list, and then in
// the file's real line end. In the expected texts below, a lone backslash before a line end means
// that the list goes on in the next line.
constexpr const char* kOurLine =
    "\t\t\t\t  \"Orvak Screen Saver\" orvak-screensaver -root\t\t    \\n\n";

// To add a line, the list's last line must be made to go on. If it closes with \n, a backslash
// before its line end is enough. If not, as in "programs: maze -root", a line end and the missing
// \n are put before our entry as well, or both programs would run together into one. An empty list
// needs no such separator.
TEST(XScreenSaverList, TheEntryGoesAfterTheLastProgramAndTheRestStays) {
    struct Case {
        const char* label;
        std::string before, after;
    };
    // The mode and the selected number here do not change in the expected texts: WithOurEntry
    // edits the list alone, and the mode is the work of ShowingOursAlone.
    const std::string head = "# XScreenSaver Preferences File\nmode:\t\tone\nselected:\t3\n\n";
    // Starts with two line ends. Where the last program has none of its own, the first of them
    // ends its line, and the one in kOurLine takes its place; hence tail.substr(1) in that case.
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
         head + "programs: \\\n  maze -root \\n\\\n  pyro -root\\\n\\n" + kOurLine + tail.substr(1)},
        {"the list on the name's line",
         head + "programs: maze -root\n" + tail,
         head + "programs: maze -root\\\n\\n" + kOurLine + tail},
        {"an empty list",
         head + "programs:\n" + tail,
         head + "programs:\\\n" + kOurLine + tail},
        {"a last program continued onto a blank line: no empty program before ours",
         head + "programs: \\\n  maze -root \\n\\\n\n" + tail,
         head + "programs: \\\n  maze -root \\n\\\n\\\n" + kOurLine + tail},
        {"no programs: the daemon's, then ours, at the end",
         "mode: one\nlock: False",
         std::string("mode: one\nlock: False\n") + "programs:\t\t\t\t\t\t\t      \\\n"
             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
             "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n" + kOurLine},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The defaults matter only in the case without programs. There they lose the leading star
        // of their name, and the file's last line first gets the line end it lacked.
        EXPECT_EQ(WithOurEntry(c.before, kDefaults), c.after);
    }
}

TEST(XScreenSaverList, NeverTwice) {
    // The entry is known by the program it runs, not by its whole text: with our title, switched
    // off by a leading dash and given by its full path, or bare without arguments. Nullopt means
    // that there is nothing to change.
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
    // Stops the test when nothing was added, since the next call would then be given "no file" and
    // would build a list from the defaults.
    ASSERT_TRUE(once);
    EXPECT_EQ(WithOurEntry(once, kDefaults), std::nullopt);
}

TEST(XScreenSaverList, WithoutAFileTheDaemonsDefaultsAreTheList) {
    // Nullopt stands for a file that does not exist. The defaults write their names with a leading
    // star, which must not come along into the user's file.
    const auto made = WithOurEntry(std::nullopt, kDefaults);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->find("*"), std::string::npos) << *made;
    EXPECT_NE(made->find("programs:\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                         "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n" +
                         std::string(kOurLine)),
              std::string::npos)
        << *made;
    EXPECT_EQ(made->find("mode"), std::string::npos) << "only the list: the rest stays default";
}

// An odd number of backslashes before the line end continues the line; an even number is escaped
// backslashes and does not. So a line ending in two gets a third. In the same way, two backslashes
// and an n are no \n separator, and one has to be added. A file whose list continued into its end
// keeps that open end, now behind our entry.
TEST(XScreenSaverList, LineEndsAndAContinuationAtTheEndOfTheFileStay) {
    struct Case {
        const char* label;
        std::string before, after;
    };
    // The entry's line without its line end (the file's last line may have none).
    const std::string ours = "\t\t\t\t  \"Orvak Screen Saver\" orvak-screensaver -root\t\t    \\n";
    // For files whose lines end in CR LF. In the cases where the file's last line has no line end,
    // the bare form above is used, so that the edit does not add one.
    const std::string crlf_ours = ours + "\r\n";
    // clang-format off
    const Case cases[] = {
        {"CRLF: the last program keeps its CR, and ours ends as the file's lines do",
         "mode: one\r\nprograms: \\\r\n  maze -root \\n\\\r\n  pyro -root \\n\r\nlock: False\r\n",
         "mode: one\r\nprograms: \\\r\n  maze -root \\n\\\r\n  pyro -root \\n\\\r\n" + crlf_ours +
             "lock: False\r\n"},
        {"CRLF, the programs at the end of the file without a line end",
         "mode: one\r\nprograms: maze -root",
         "mode: one\r\nprograms: maze -root\\\r\n\\n" + ours},
        {"CRLF, no programs: the daemon's come in CRLF too",
         "mode: one\r\n",
         "mode: one\r\nprograms:\t\t\t\t\t\t\t      \\\r\n"
             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\r\n"
             "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\r\n" + crlf_ours},
        {"a continuation at the very end of the file, no line end",
         "programs: \\\n  maze -root \\n\\",
         "programs: \\\n  maze -root \\n\\\n" + ours + "\\"},
        {"a continuation at the very end of the file, with a line end",
         "programs: \\\n  maze -root \\n\\\n",
         "programs: \\\n  maze -root \\n\\\n" + ours + "\\\n"},
        {"a name line that continues into the end of the file",
         "mode: one\nprograms: \\",
         "mode: one\nprograms: \\\n" + ours + "\\"},
        {"an escaped backslash at the end of the last line is no continuation",
         "programs: maze -text a\\\\\nlock: 1\n",
         "programs: maze -text a\\\\\\\n\\n" + std::string(kOurLine) + "lock: 1\n"},
        {"a last program ending in an escaped backslash, then an n",
         "programs: \\\n  maze -root -text \\\\n\n",
         "programs: \\\n  maze -root -text \\\\n\\\n\\n" + std::string(kOurLine)},
        {"the last line ends in a bare CR at the end of the file",
         "programs: maze -root\r", "programs: maze -root\\\r\n\\n" + ours + "\r"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WithOurEntry(c.before, kDefaults), c.after);
    }
}

// The removal is given nothing but the text, so it has to see for itself what the adding put in.
// "programs: maze -root" became that line with a backslash, then \n and our entry on a second
// line; all of this must go again, and not the entry's line alone.
TEST(XScreenSaverList, RemovingTakesOutOnlyTheLineThatWasAdded) {
    // Added, then removed: the file as it was.
    for (const std::string before :
         {"mode: one\nprograms:\t\\\n\t  maze -root\t\\n\\\n-\t  pyro -root\t\\n\n\nlock: 1\n",
          "programs:\n", "programs: maze -root\n", "programs: maze -root",
          "programs: \\\n  maze -root\\n\n", "programs: \\\n  maze -root \\n\\",
          "a: 1\r\nprograms: maze -root\r", "programs: \\\n  maze -root \\n\\\n",
          "programs: \\\n  maze -root \\n\\\n\nlock: 1\n", "programs: maze -text a\\\\\n",
          "programs: \\\n  maze -root \\n\\\n  pyro -root\n",
          "a: 1\r\nprograms: \\\r\n  maze -root \\n\\\r\n  pyro -root \\n\r\nb: 2\r\n"}) {
        SCOPED_TRACE(before);
        const auto added = WithOurEntry(before, kDefaults);
        ASSERT_TRUE(added);
        EXPECT_EQ(WithoutOurEntry(*added), before);
    }
    struct Case {
        const char* label;
        std::string before;
        // Nullopt when there is no entry to take out. Removing asks for more than finding does: a
        // line that runs the program with a further argument stops WithOurEntry from adding, yet
        // is not removed as ours.
        std::optional<std::string> after;
    };
    // clang-format off
    const Case cases[] = {
        {"as the daemon's settings write it back: amid the list, other blanks, switched off",
         "programs: \\\n  maze -root \\n\\\n-  \"Orvak Screen Saver\"  orvak-screensaver -root \\n\\\n"
         "  pyro -root \\n\n",
         "programs: \\\n  maze -root \\n\\\n  pyro -root \\n\n"},
        {"added to a list that continued into the end of the file: the list ends there now",
         "programs: \\\n  maze -root \\n\\\n" + std::string(kOurLine), "programs: \\\n  maze -root \\n\n"},
        {"the user's own line for the program is not the one added",
         "programs: \\\n  maze -root \\n\\\n  orvak-screensaver -root --debug \\n\n", std::nullopt},
        {"a line outside the programs is not touched",
         "programs: maze\n\"Orvak Screen Saver\" orvak-screensaver -root\n", std::nullopt},
        {"no programs at all", "mode: one\n", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WithoutOurEntry(c.before), c.after);
    }
}

// Numbers start at 0. In the defaults maze is 0 and superquadrics 1, although it is switched off,
// so ours is 2. Programs of nothing but blanks are not counted: after maze and two such, ours is
// 1. A number that is off by one would make the daemon show another program.
TEST(XScreenSaverList, TheDaemonNumbersItsProgramsWithoutTheBlankOnes) {
    struct Case {
        const char* label;
        std::string text;
        // Nullopt both for a list without the program and for a text without a list, so 0 always
        // means the first program.
        std::optional<int> number;
    };
    // clang-format off
    const Case cases[] = {
        {"not in the list", kDefaults, std::nullopt},
        {"after switched-off and GL programs", *WithOurEntry(std::string(kDefaults), kDefaults), 2},
        {"blank programs are none", "programs: maze \\n\\\n  \\n\\\n\\n\\\n" + std::string(kOurLine), 1},
        {"the user's own line for the program", "programs: \\\n- orvak-screensaver -root \\n\\\n maze\n", 0},
        {"no programs", "mode: one\n", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(OurProgramNumber(c.text), c.number);
    }
}

// The daemon's mode set to show the program alone, and put back byte for byte: its own lines
// where the file had them, none where it had none.
TEST(XScreenSaverList, TheModeShowsOursAloneAndGoesBackAsItWas) {
    // maze is number 0 and ours is 1, which is where the "selected: 1" in the expected texts comes
    // from.
    const std::string list = "programs: \\\n  maze -root \\n\\\n" + std::string(kOurLine);
    struct Case {
        const char* label;
        std::string before, alone;
        // The old lines whole, with their line ends and with the second line of a continued one;
        // empty where the file had none. The mode comes first and the selected number second,
        // whichever stands first in the file.
        ModeLines replaced;
    };
    // clang-format off
    const Case cases[] = {
        {"as the settings tool writes them",
         "timeout:\t0:10:00\nmode:\t\trandom\nselected:\t-1\n" + list,
         "timeout:\t0:10:00\nmode:\t\tone\nselected:\t1\n" + list,
         {"mode:\t\trandom\n", "selected:\t-1\n"}},
        {"none: both before the programs", "lock: False\n" + list,
         "lock: False\nmode:\t\tone\nselected:\t1\n" + list, {"", ""}},
        {"in the defaults' form, after the programs, the last without a line end",
         list + "*selected: 3\n*mode :  blank",
         list + "selected:\t1\nmode:\t\tone", {"*mode :  blank", "*selected: 3\n"}},
        {"CRLF, and a mode continued onto a second line",
         "mode: \\\r\n random\r\nprograms: maze\\\r\n\\n  \"Orvak Screen Saver\" orvak-screensaver -root\r\n",
         "mode:\t\tone\r\nselected:\t1\r\nprograms: maze\\\r\n\\n  \"Orvak Screen Saver\" orvak-screensaver -root\r\n",
         {"mode: \\\r\n random\r\n", ""}},
        {"one of them only: the other before the programs", "selected: 0\n" + list,
         "selected:\t1\nmode:\t\tone\n" + list,
         {"", "selected: 0\n"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ModeLines replaced;
        // A line that exists is replaced in its own place, even after the programs; a missing one
        // is put in before the programs. The last line of a file without a line end stays without
        // one.
        EXPECT_EQ(ShowingOursAlone(c.before, replaced), c.alone);
        EXPECT_EQ(replaced, c.replaced);
        // Must come after the comparison above, since the same variable is handed in again.
        EXPECT_EQ(ShowingOursAlone(c.alone, replaced), std::nullopt) << "alone already";
        // Takes the lines written in the table and not those just collected, so that a fault in
        // collecting them cannot hide one in putting them back.
        EXPECT_EQ(WithModeRestored(c.alone, c.replaced), c.before);
    }
    // The user chose another way since: it stays.
    const std::string changed = "mode:\t\trandom\nselected:\t1\n" + list;
    // Both lines must still be as ShowingOursAlone sets them before the old ones are put back.
    // Here the mode differs; in the next check the mode is still "one", but number 0 is selected
    // while ours is 1.
    EXPECT_EQ(WithModeRestored(changed, {"mode: one\n", ""}), std::nullopt);
    EXPECT_EQ(WithModeRestored("mode:\t\tone\nselected:\t0\n" + list, {"", ""}), std::nullopt)
        << "another program selected";
    ModeLines unused;
    // A program that is not in the list has no number to select, so the mode is not touched
    // either.
    EXPECT_EQ(ShowingOursAlone("mode: random\nprograms: maze\n", unused), std::nullopt)
        << "not listed";
}

TEST(XScreenSaverList, LinesAreKeptAsOneWordAndReadBack) {
    // Besides blanks and line ends, a control character and a byte beyond ASCII must survive the
    // way there and back, and so must an empty line.
    for (const std::string& line :
         {std::string("mode:\t\trandom\r\n"), std::string("a b\\c\x01\xff"), std::string()}) {
        const std::string word = EscapeLine(line);
        EXPECT_EQ(word.find_first_of(" \t\r\n"), std::string::npos) << word;
        EXPECT_EQ(UnescapeLine(word), line) << word;
    }
    // The tab becomes \x09, and the backslash is doubled. Left single, the "\x" at the end of the
    // line would be read back as the start of a character's code.
    EXPECT_EQ(EscapeLine("mode:\t\\x"), "mode:\\x09\\\\x");
    // A raw blank, a lone backslash, a code cut short, a code that is not hexadecimal and an
    // unknown escape: a damaged word gives nothing at all, never a part of a line.
    for (const char* bad : {"a b", "\\", "\\x1", "\\xZZ", "\\q"})
        EXPECT_EQ(UnescapeLine(bad), std::nullopt) << bad;
}

class XScreenSaverFile : public TempHomeTest {
protected:
    void SetUp() override {
        // Has to come first: the paths below are built from home.
        TempHomeTest::SetUp();
        config = home + "/.xscreensaver";
        defaults = home + "/XScreenSaver";
        WriteFile(defaults, kDefaults);
    }
    // Adds with a keeper that remembers the replaced lines in the fixture and agrees to the edit,
    // and with the test's own defaults file.
    ListResult Add(const std::string& file) {
        return AddToXScreenSaver(
            file,
            [this](const ModeLines& lines) {
                kept = lines;
                return true;
            },
            defaults);
    }
    std::string config, defaults;
    // Optional, so that a keeper that was never called (nullopt) can be told from one that was
    // given empty lines.
    std::optional<ModeLines> kept;
};

TEST_F(XScreenSaverFile, CreatesThenAddsNothingMoreAndSaysSo) {
    const ListResult made = Add(config);
    EXPECT_EQ(made.edit, ListEdit::Created);
    EXPECT_NE(made.message.find(config), std::string::npos) << made.message;
    // maze is 0 and superquadrics 1 in the defaults, so the new entry is number 2.
    EXPECT_NE(made.message.find("mode: one, selected: 2"), std::string::npos) << made.message;
    EXPECT_NE(made.message.find("orvak-screensaver --remove-from-xscreensaver"), std::string::npos)
        << made.message;
    ModeLines none;
    // The file must equal the two pure edits one after the other: first the list, then the mode.
    // The order is needed, as ShowingOursAlone does nothing while the program is not listed.
    const std::string created = *ShowingOursAlone(*WithOurEntry(std::nullopt, kDefaults), none);
    EXPECT_EQ(ReadFile(config), created);
    // No mode lines to put back, as there was no file; the third member is true here, where the
    // edit made the file itself.
    EXPECT_EQ(kept, (ModeLines{"", "", true}));

    // Emptied to show whether the second call reaches the keeper. It must not: by now the file
    // holds our own mode lines, and keeping those would lose the user's.
    kept.reset();
    const ListResult again = Add(config);
    EXPECT_EQ(again.edit, ListEdit::AlreadyIn);
    EXPECT_NE(again.message.find("nothing was changed"), std::string::npos) << again.message;
    EXPECT_EQ(ReadFile(config), created);
    EXPECT_EQ(kept, std::nullopt) << "what was kept the first time stays";
}

TEST_F(XScreenSaverFile, NothingChangesWhenTheModeCannotBeKept) {
    const std::string before = "mode: random\nprograms: maze -root\n";
    WriteFile(config, before);
    // The keeper's refusal stops the edit before the file is written. Were the file changed all
    // the same, nobody would know which mode to put back.
    const ListResult refused = AddToXScreenSaver(
        config, [](const ModeLines&) { return false; }, defaults);
    EXPECT_EQ(refused.edit, ListEdit::Failed);
    EXPECT_NE(refused.message.find("nothing was changed"), std::string::npos) << refused.message;
    EXPECT_EQ(ReadFile(config), before);
}

TEST_F(XScreenSaverFile, AddsToTheUsersFileAndKeepsItsPermissions) {
    // Line ends are mixed on purpose, and the last line has none. In the result the two mode lines
    // end in CR LF like the line they replace, the entry in LF like the list, and the last line
    // still has no line end.
    const std::string before = "mode: one\r\nprograms: maze -root\n\ntimeout: 0:10:00";
    WriteFile(config, before);
    ::chmod(config.c_str(), 0600);
    const ListResult added = Add(config);
    EXPECT_EQ(added.edit, ListEdit::Added);
    EXPECT_EQ(ReadFile(config), "mode:\t\tone\r\nselected:\t1\r\nprograms: maze -root\\\n\\n" +
                                    std::string(kOurLine) + "\ntimeout: 0:10:00");
    struct stat info {};
    ASSERT_EQ(::stat(config.c_str(), &info), 0);
    // The mode must be 0600 again after the edit, so that a private file is not opened to others
    // by it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(config + ".orvak-new"));
}

TEST_F(XScreenSaverFile, AFolderThatCannotBeWrittenLeavesNoFile) {
    const std::string missing = home + "/no such folder/.xscreensaver";
    const ListResult result = Add(missing);
    EXPECT_EQ(result.edit, ListEdit::Failed);
    EXPECT_NE(result.message.find(missing), std::string::npos) << result.message;
    // The missing folder is not made for the sake of the file; the edit fails and names the path.
    EXPECT_FALSE(std::filesystem::exists(home + "/no such folder"));
}

TEST_F(XScreenSaverFile, RemovesItsLineAndPutsTheModeBackAndSaysWhenThereIsNone) {
    // Two blanks after "mode:" and no selected line: the comparison after the removal holds only
    // if the old line comes back byte for byte and the selected line that was added goes again.
    const std::string before = "mode:  random\nprograms: \\\n  maze -root \\n\n";
    WriteFile(config, before);
    ASSERT_EQ(Add(config).edit, ListEdit::Added);
    const ListResult removed = RemoveFromXScreenSaver(config, kept, defaults);
    EXPECT_EQ(removed.edit, ListEdit::Removed);
    EXPECT_NE(removed.message.find(config), std::string::npos) << removed.message;
    EXPECT_NE(removed.message.find("(mode: random)"), std::string::npos) << removed.message;
    EXPECT_EQ(ReadFile(config), before);
    const ListResult again = RemoveFromXScreenSaver(config, std::nullopt);
    EXPECT_EQ(again.edit, ListEdit::NotIn);
    EXPECT_NE(again.message.find("nothing was changed"), std::string::npos) << again.message;
    std::filesystem::remove(config);
    // A file that does not exist counts as one without the entry, not as a failure, and the
    // removal must not create it.
    EXPECT_EQ(RemoveFromXScreenSaver(config, std::nullopt).edit, ListEdit::NotIn);
    EXPECT_FALSE(std::filesystem::exists(config));

    // A file that the edit made goes again, unless it changed in between.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed since" : "as it was made");
        ASSERT_EQ(Add(config).edit, ListEdit::Created);
        // One line added by hand makes the file the user's. It must then stay, even though the
        // edit created it.
        if (changed) WriteFile(config, ReadFile(config) + "fade:\tFalse\n");
        EXPECT_EQ(RemoveFromXScreenSaver(config, kept, defaults).edit, ListEdit::Removed);
        EXPECT_EQ(std::filesystem::exists(config), changed);
        if (changed) {
            // What stays is the list from the defaults without our entry, and the user's line. The
            // mode and selected lines, which the edit had added, are gone.
            EXPECT_EQ(ReadFile(config),
                      *WithoutOurEntry(*WithOurEntry(std::nullopt, kDefaults)) + "fade:\tFalse\n");
        }
        // Clears the name for the next round, whose Add must again find no file; it does no harm
        // when the file has gone already.
        std::filesystem::remove(config);
    }

    // The mode changed by the user in between stays as the user left it.
    WriteFile(config, before);
    ASSERT_EQ(Add(config).edit, ListEdit::Added);
    // The mode is the first line, so everything after the first line end is kept and a new mode is
    // set in front of it.
    WriteFile(config, "mode: blank\n" + ReadFile(config).substr(ReadFile(config).find('\n') + 1));
    const ListResult left = RemoveFromXScreenSaver(config, kept);
    EXPECT_NE(left.message.find("is left as it is now"), std::string::npos) << left.message;
    // The selected line stays as well, although the edit wrote it: the two lines are put back
    // together or not at all.
    EXPECT_EQ(ReadFile(config).find("mode: blank\nselected:\t1\nprograms:"), 0u)
        << ReadFile(config);
}

// What is at the name is no file the user may have replaced: both edits refuse, say why, and
// leave it as it was, at once (a FIFO is never opened to wait for a writer).
TEST_F(XScreenSaverFile, OddFilesAreRefusedAndLeftAsTheyAre) {
    const std::string listed = "programs: maze -root\n";
    const std::string other_users = home + "/other";
    struct Case {
        const char* label;
        // Makes the odd file under the given name. A std::function rather than a plain pointer,
        // because some of the makers use the test's variables.
        std::function<bool(const std::string&)> make;  // false: cannot be made here
        const char* said;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }, "folder"},
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "FIFO"},
        {"a link to a device",
         [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; }, "device"},
        {"a socket",
         [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address was zeroed above, and copy writes no ending zero. The path must
             // therefore be shorter than the array, so that at least one zero is left behind it.
             if (p.size() >= sizeof address.sun_path) return false;
             p.copy(address.sun_path, p.size());
             const bool bound =
                 ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             // The socket's name stays in the folder after the descriptor is closed, and that name
             // is what the edits meet.
             return bound;
         },
         "socket"},
        {"a read-only file",
         [&](const std::string& p) {
             // Root could write to a file of mode 0444. When the tests run as root, the refusal
             // therefore has to come from looking at the mode and not from a failed open.
             WriteFile(p, listed);
             return ::chmod(p.c_str(), 0444) == 0;
         },
         "read-only"},
        {"a link to a read-only file",
         [&](const std::string& p) {
             // The file behind the link is the read-only one, so here the edit has to look at what
             // the link names, while the link itself must stay as it is.
             WriteFile(other_users, listed);
             return ::chmod(other_users.c_str(), 0400) == 0 &&
                    ::symlink(other_users.c_str(), p.c_str()) == 0;
         },
         "read-only"},
        {"another user's file (needs root to make)",
         [&](const std::string& p) {
             WriteFile(p, listed);
             return ::geteuid() == 0 && ::chown(p.c_str(), 65534, 65534) == 0;
         },
         "another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(config);
        std::filesystem::remove_all(other_users);
        // A case that cannot be made here counts as a failure and is not passed over in silence;
        // the remaining cases still run.
        if (!c.make(config)) {
            ADD_FAILURE() << "could not make " << c.label;
            continue;
        }
        struct stat made {};
        // lstat and not stat: for a link, the link itself is recorded, so one replaced by a plain
        // file is noticed below.
        ASSERT_EQ(::lstat(config.c_str(), &made), 0);
        // Both edits are tried on the same file in turn. The second therefore also shows that the
        // first has left the file fit to be refused again.
        for (const auto& edit :
             {std::function<ListResult()>([&] { return Add(config); }),
              std::function<ListResult()>([&] { return RemoveFromXScreenSaver(config, kept); })}) {
            const ListResult result = edit();
            EXPECT_EQ(result.edit, ListEdit::Failed);
            EXPECT_NE(result.message.find(config), std::string::npos) << result.message;
            EXPECT_NE(result.message.find(c.said), std::string::npos) << result.message;
            struct stat after {};
            ASSERT_EQ(::lstat(config.c_str(), &after), 0);
            // Writing a new file and renaming it over the old one would give another inode, even
            // with equal content and mode.
            EXPECT_EQ(after.st_ino, made.st_ino) << "replaced";
            EXPECT_EQ(after.st_mode, made.st_mode);
        }
        // Reads only a plain file: reading the FIFO would wait for a writer. As the mode comes
        // from lstat, links are left out here, and the file behind one is checked next.
        if (S_ISREG(made.st_mode)) {
            EXPECT_EQ(ReadFile(config), listed);
        }
        if (std::filesystem::exists(other_users)) {
            EXPECT_EQ(ReadFile(other_users), listed);
        }
        // A refused edit must not leave its temporary file beside the one it refused.
        for (const auto& entry : std::filesystem::directory_iterator(home))
            EXPECT_EQ(entry.path().string().find("orvak-new"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace orvak::linux_program::test
