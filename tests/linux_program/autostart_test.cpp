// The session's autostart entries: the Exec line's quoting, which entries the session acts on,
// and writing and taking back only the program's own.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "linux_program/autostart.h"
#include "qt/test_support.h"

namespace orvak::linux_program::test {
using namespace qt::test;  // the Qt tests' own: a home of the test's, files read and written
using qt::TableEnvironment;
namespace {

namespace fs = std::filesystem;

TEST(Autostart, ExecQuotesWhatTheDesktopEntryFormatReserves) {
    // The expected text carries two layers of escaping. Inside double quotes a backslash goes
    // before a quote, a backtick, a dollar sign and a backslash; then each backslash is doubled
    // for the entry's string value. One backslash in an argument therefore ends up as four in the
    // file, while a line break needs only the second layer and becomes a single backslash and n.
    struct Case {
        std::vector<std::string> argv;
        const char* exec;
    };
    // clang-format off
    const Case cases[] = {
        {{"xscreensaver", "--no-splash"}, "xscreensaver --no-splash"},
        {{"/opt/My Saver/orvak-screensaver", "--watch"}, "\"/opt/My Saver/orvak-screensaver\" --watch"},
        {{"a", ""}, "a \"\""},
        {{"a", "say \"hi\""}, "a \"say \\\\\"hi\\\\\"\""},
        {{"a", "$HOME`x`"}, "a \"\\\\$HOME\\\\`x\\\\`\""},
        {{"a", "back\\slash"}, "a \"back\\\\\\\\slash\""},
        {{"a", "100%", "%u"}, "a 100%% %%u"},
        {{"a", "two\nlines"}, "a \"two\\nlines\""},
        {{"a", "it's;|&<>~*?#()"}, "a \"it's;|&<>~*?#()\""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(DesktopExec(c.argv), std::optional<std::string>(c.exec));
        // Reading must return the very same arguments, including the empty one, which survives
        // only because it is written as a pair of quotes.
        EXPECT_EQ(ParseDesktopExec(c.exec), std::optional(c.argv)) << "read back";
    }
    // No arguments means no program to start, and the bell character has no written form here,
    // unlike the line break above; both give no line at all.
    EXPECT_EQ(DesktopExec({}), std::nullopt);
    EXPECT_EQ(DesktopExec({"a", std::string("bell\a")}), std::nullopt);
    // A malformed line yields nothing, not the words read up to the fault.
    for (const char* malformed : {"", "   ", "a \"unclosed", "a \"x\"y"})
        EXPECT_EQ(ParseDesktopExec(malformed), std::nullopt) << malformed;
    // What others write: the daemon's own entry, and the escaped blank.
    EXPECT_EQ(ParseDesktopExec("/usr/share/xscreensaver/xscreensaver-wrapper.sh -nosplash"),
              std::optional(std::vector<std::string>{
                  "/usr/share/xscreensaver/xscreensaver-wrapper.sh", "-nosplash"}));
    // The escaped blank stands inside the quotes and stays part of the first argument; the plain
    // blank after them separates the second.
    EXPECT_EQ(ParseDesktopExec("\"a\\sb\" c"), std::optional(std::vector<std::string>{"a b", "c"}));
}

TEST(Autostart, TheFoldersAreTheUsersThenTheSystems) {
    // With only HOME set, both folders come from the defaults: .config under the home, and
    // /etc/xdg.
    EXPECT_EQ(AutostartFolders(TableEnvironment({{"HOME", "/home/u"}})),
              (std::vector<std::string>{"/home/u/.config/autostart", "/etc/xdg/autostart"}));
    // XDG_CONFIG_HOME wins over HOME. In the system's list the relative and the empty item are
    // skipped, and the slash at the end of "/a/" is not doubled.
    EXPECT_EQ(AutostartFolders(TableEnvironment({{"HOME", "/home/u"},
                                                 {"XDG_CONFIG_HOME", "/c"},
                                                 {"XDG_CONFIG_DIRS", "/a/:relative::/b"}})),
              (std::vector<std::string>{"/c/autostart", "/a/autostart", "/b/autostart"}));
    // An empty XDG_CONFIG_DIRS counts as unset, so the default folder is still read.
    EXPECT_EQ(AutostartFolders(TableEnvironment({{"XDG_CONFIG_DIRS", ""}})),
              (std::vector<std::string>{"/etc/xdg/autostart"}))
        << "no home: only the system's";
}

class AutostartFolder : public TempHomeTest {
protected:
    // The base class goes first because it provides home. The folder is only named here, so that
    // the writing test can check the mode of the one WriteAutostart makes.
    void SetUp() override {
        TempHomeTest::SetUp();
        folder = home + "/config/autostart";
    }
    // The first value becomes the file's name and the last the key that marks the entry as the
    // program's. The blank in the path makes the quoting visible in Exec.
    AutostartEntry Entry() const {
        return {"orvak-test", "Test", "A test", {"/opt/a b/prog", "--x"}, "X-Orvak-Test"};
    }
    // Has to agree with the name in Entry(), since the tests read the file at this path.
    std::string path() const { return folder + "/orvak-test.desktop"; }
    std::string folder;
};

TEST_F(AutostartFolder, WritesItsEntryThenTakesItBack) {
    const AutostartResult written = WriteAutostart(folder, Entry());
    EXPECT_EQ(written.change, AutostartChange::Written);
    EXPECT_EQ(written.path, path());
    // TryExec holds the bare path without quotes, while Exec quotes the same path; the marker is
    // written as a key with the value true.
    EXPECT_EQ(ReadFile(path()),
              "[Desktop Entry]\nType=Application\nName=Test\nComment=A test\n"
              "TryExec=/opt/a b/prog\nExec=\"/opt/a b/prog\" --x\nNoDisplay=true\n"
              "X-Orvak-Test=true\n");
    struct stat info {};
    // An assertion, because the mode checked next means nothing if stat failed. The mask 0777
    // leaves just the permission bits.
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folders it makes are the user's alone";
    // Writing the same entry again is reported apart from a real write; one more argument in Exec,
    // as below, is enough for a rewrite.
    EXPECT_EQ(WriteAutostart(folder, Entry()).change, AutostartChange::Unchanged);

    AutostartEntry newer = Entry();
    newer.exec.push_back("--y");
    EXPECT_EQ(WriteAutostart(folder, newer).change, AutostartChange::Written);
    EXPECT_NE(ReadFile(path()).find("--x --y"), std::string::npos);

    // The refusal must leave the file in place: the next call can report Removed only if it is
    // still there.
    EXPECT_EQ(RemoveAutostart(folder, "orvak-test", "X-Orvak-Other").change,
              AutostartChange::NotOurs)
        << "another marker is another program's";
    EXPECT_EQ(RemoveAutostart(folder, "orvak-test", "X-Orvak-Test").change,
              AutostartChange::Removed);
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_EQ(RemoveAutostart(folder, "orvak-test", "X-Orvak-Test").change,
              AutostartChange::Absent);
    // Counting the folder's entries also catches a temporary file left over from writing.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0)
        << "nothing left beside it";
}

// A file of that name that is not the program's own is never replaced nor removed, and a link
// is never followed.
TEST_F(AutostartFolder, LeavesWhatIsNotItsOwn) {
    const std::string target = home + "/elsewhere.desktop";
    const std::string users = "[Desktop Entry]\nExec=mine\n";
    // This text carries the right marker, so in the link's case nothing but the link itself can
    // make the result NotOurs.
    const std::string marked_elsewhere = "[Desktop Entry]\nExec=x\nX-Orvak-Test=true\n";
    struct Case {
        const char* label;
        std::function<void()> make;
    };
    // The functions capture by reference and run later, inside the loop, once the folder has been
    // emptied for their case.
    const Case cases[] = {
        {"the user's own file", [&] { WriteFile(path(), users); }},
        {"a link to a file of ours elsewhere",
         [&] {
             WriteFile(target, marked_elsewhere);
             fs::create_symlink(target, path());
         }},
        {"a folder", [&] { fs::create_directory(path()); }},
        {"our marker outside the entry's group",
         [&] { WriteFile(path(), "[Desktop Entry]\nExec=mine\n[Other]\nX-Orvak-Test=true\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removing the folder removes a link in it but not the link's target, which is why the
        // target is cleared separately.
        fs::remove_all(folder);
        fs::remove_all(target);
        fs::create_directories(folder);
        c.make();
        // symlink_status looks at the link itself, so a link replaced by a plain file would show.
        // is_regular_file in the next line does follow it, so there the text is the target's; for
        // a folder it stays empty and the comparison is skipped.
        const auto before = fs::symlink_status(path()).type();
        const std::string text = fs::is_regular_file(path()) ? ReadFile(path()) : "";
        EXPECT_EQ(WriteAutostart(folder, Entry()).change, AutostartChange::NotOurs);
        EXPECT_EQ(RemoveAutostart(folder, "orvak-test", "X-Orvak-Test").change,
                  AutostartChange::NotOurs);
        EXPECT_EQ(fs::symlink_status(path()).type(), before);
        if (!text.empty()) {
            EXPECT_EQ(ReadFile(path()), text);
        }
        if (fs::exists(target)) {
            EXPECT_EQ(ReadFile(target), marked_elsewhere);
        }
    }
    // A name that climbs out of the folder is refused. Followed, it would have ended up at
    // config/escape.desktop, one level above autostart.
    EXPECT_EQ(WriteAutostart(folder, {"../escape", "T", "", {"x"}, "X-Orvak-Test"}).change,
              AutostartChange::Failed);
    EXPECT_FALSE(fs::exists(home + "/config/escape.desktop"));
}

TEST_F(AutostartFolder, TheSessionActsOnTheFirstFileOfEachName) {
    // The order of the folders is their rank. The user's "a" replaces the system's, the user's
    // hidden "b" covers the system's active one, "c" exists only in the system's folder, "d.txt"
    // has the wrong extension, and the folder that does not exist is passed over.
    const std::string user = home + "/user", system = home + "/system";
    fs::create_directories(user);
    fs::create_directories(system);
    WriteFile(system + "/a.desktop", "[Desktop Entry]\nExec=system-a\n");
    WriteFile(user + "/a.desktop", "[Desktop Entry]\nExec=user-a --flag\n");
    WriteFile(system + "/b.desktop", "[Desktop Entry]\nExec=system-b\n");
    WriteFile(user + "/b.desktop", "[Desktop Entry]\nHidden=true\n");
    WriteFile(system + "/c.desktop",
              "[Desktop Entry]\nExec=\"c c\"\nX-GNOME-Autostart-enabled=false\n");
    WriteFile(system + "/d.txt", "[Desktop Entry]\nExec=not-an-entry\n");
    const auto found = SessionAutostart({user, system, home + "/missing"});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, user + "/a.desktop");
    EXPECT_EQ(found[0].exec, (std::vector<std::string>{"user-a", "--flag"}));
    EXPECT_FALSE(found[0].hidden);
    EXPECT_EQ(found[1].path, user + "/b.desktop");
    // A switched-off entry is still reported, with hidden set, so that a caller can tell it from a
    // name that has no entry.
    EXPECT_TRUE(found[1].hidden);
    EXPECT_EQ(found[2].exec, (std::vector<std::string>{"c c"}));
    // GNOME's own key set to false counts the same as Hidden=true.
    EXPECT_TRUE(found[2].hidden);
}

}  // namespace
}  // namespace orvak::linux_program::test
