// The watcher's rules (when the show starts, tries again, waits for input), its wait in the
// settings, and the autostart entry that starts it with the session.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "linux_program/autostart.h"
#include "platform/qt/settings_store.h"
#include "linux_program/switches.h"
#include "linux_program/watch.h"
#include "linux_program/watch_lock.h"
#include "linux_program/watch_policy.h"
#include "qt/test_support.h"

namespace orvak::linux_program::test {
using namespace qt::test;  // the Qt tests' own: a home of the test's, files read and written
using qt::IniSettingsStore;
using qt::TableEnvironment;
namespace {

namespace fs = std::filesystem;
using Action = WatchPolicy::Action;

// One script of news for the policy, and the action each step must give.
struct Step {
    // The kinds ending in Blocked hand the policy a reason not to start; their plain namesakes
    // hand it none. The loop below turns each kind into one call, so a case reads as a script of
    // what happens in the session.
    enum Kind { Idle, IdleBlocked, Retry, RetryBlocked, Active, Ended, Died, DiedBlocked } kind;
    Action want = Action::None;
};

// The order of the steps matters: they run one after another on the same policy, so a step's
// wanted action depends on those before it. In the dying show's case the same Died step wants
// StartShow three times and GiveUp the fourth.
struct PolicyCase {
    const char* name;
    std::vector<Step> steps;
};

TEST(WatchPolicy, StartsOnceARestBeginsAndAgainOnlyAfterInput) {
    const std::vector<PolicyCase> cases = {
        {"a rest starts the show; input ends it; the next rest starts it again",
         {{Step::Idle, Action::StartShow},
          {Step::Active},
          {Step::Ended},
          {Step::Idle, Action::StartShow}}},
        {"a show that ends by itself is not restarted while nobody is there",
         {{Step::Idle, Action::StartShow},
          {Step::Ended},
          {Step::Retry, Action::None},
          {Step::Idle, Action::None},
          {Step::Active},
          {Step::Idle, Action::StartShow}}},
        {"a second rest while the show runs starts no second show",
         {{Step::Idle, Action::StartShow}, {Step::Active}, {Step::Idle, Action::None}}},
        {"blocked: try again while the rest lasts, start when nothing blocks",
         {{Step::IdleBlocked, Action::TryLater},
          {Step::RetryBlocked, Action::TryLater},
          {Step::Retry, Action::StartShow}}},
        {"blocked, then input: the retry that comes late starts nothing",
         {{Step::IdleBlocked, Action::TryLater},
          {Step::Active},
          {Step::Retry, Action::None},
          {Step::Idle, Action::StartShow}}},
        {"a retry without a rest starts nothing", {{Step::Retry, Action::None}}},
        {"a show the desktop's locker ended waits for input, then the next rest",
         {{Step::Idle, Action::StartShow},
          {Step::Ended, Action::None},
          {Step::Retry, Action::None},
          {Step::Active},
          {Step::Idle, Action::StartShow}}},
        {"a show that died while the session rests starts again, three times in a row at most",
         {{Step::Idle, Action::StartShow},
          {Step::Died, Action::StartShow},
          {Step::Died, Action::StartShow},
          {Step::Died, Action::StartShow},
          {Step::Died, Action::GiveUp},
          {Step::Retry, Action::None},
          {Step::Active},
          {Step::Idle, Action::StartShow},
          {Step::Died, Action::StartShow}}},
        {"a show that ended well between deaths starts the count again",
         {{Step::Idle, Action::StartShow},
          {Step::Died, Action::StartShow},
          {Step::Died, Action::StartShow},
          {Step::Ended, Action::None},
          {Step::Active},
          {Step::Idle, Action::StartShow},
          {Step::Died, Action::StartShow},
          {Step::Died, Action::StartShow},
          {Step::Died, Action::StartShow}}},
        {"a show that died after input waits for the next rest",
         {{Step::Idle, Action::StartShow},
          {Step::Active},
          {Step::Died, Action::None},
          {Step::Idle, Action::StartShow}}},
        {"a show that died while something blocks it tries again as the rest goes on",
         {{Step::Idle, Action::StartShow},
          {Step::DiedBlocked, Action::TryLater},
          {Step::Retry, Action::StartShow}}},
    };
    const std::string film = "a film plays";
    for (const PolicyCase& c : cases) {
        // A new policy for each case, so that no rest, block or count of deaths carries over from
        // the case before.
        WatchPolicy policy;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // Stays empty for Step::Active, since input gives no action to compare. That is why
            // the Active steps in the table name no wanted action, and why the check below is
            // skipped for them.
            std::optional<Action> got;
            switch (step.kind) {
                case Step::Idle: got = policy.Idle(std::nullopt); break;
                case Step::IdleBlocked: got = policy.Idle(film); break;
                case Step::Retry: got = policy.Retry(std::nullopt); break;
                case Step::RetryBlocked: got = policy.Retry(film); break;
                case Step::Active: policy.Active(); break;
                case Step::Ended:
                    got = policy.ShowEnded(WatchPolicy::Ending::Ended, std::nullopt);
                    break;
                case Step::Died:
                    got = policy.ShowEnded(WatchPolicy::Ending::Died, std::nullopt);
                    break;
                case Step::DiedBlocked:
                    got = policy.ShowEnded(WatchPolicy::Ending::Died, film);
                    break;
            }
            if (got) {
                EXPECT_EQ(*got, step.want) << c.name << ", step " << i;
            }
            // An empty optional never equals a value, so this holds only after a step that did
            // answer TryLater. The policy must then name the very reason it was given.
            if (got == Action::TryLater) {
                EXPECT_EQ(policy.blocked_by(), film) << c.name;
            }
        }
    }
}

class WatchSettingsTest : public TempHomeTest {
protected:
    // A new store is opened for each reading, so the wait comes from what lies under the test's
    // home and not from the object that wrote it. The empty default environment leaves the stored
    // minutes in charge.
    std::chrono::seconds Wait(const std::map<std::string, std::string>& env = {}) {
        IniSettingsStore store(home);
        return WatchWait(store, kApp, TableEnvironment(env));
    }
    void StoreMinutes(const std::string& text) {
        IniSettingsStore store(home);
        // A failed ASSERT here leaves only this helper, not the test that called it; the test goes
        // on and then fails on the wait it reads.
        ASSERT_TRUE(store.Write(kApp, "Watch", "Minutes", text));
    }
    // Names the program in the store and, as the section test shows, the folder under home that
    // holds its settings.ini.
    static constexpr const char* kApp = "orvak-screensaver.scr";
};

TEST_F(WatchSettingsTest, TheWaitIsWholeMinutesFromOneTo120TenOtherwise) {
    EXPECT_EQ(Wait(), std::chrono::minutes(10)) << "nothing stored";
    // Values out of range are not drawn to the nearest limit: 121 gives 10, not 120, and 0 gives
    // 10, not 1. Blanks around a number are allowed, a fraction is not, and the last value is too
    // large for a 32-bit int. Each StoreMinutes replaces the value of the case before.
    const std::vector<std::pair<std::string, int>> cases = {
        {"1", 1},   {"120", 120}, {" 7 ", 7}, {"0", 10},   {"121", 10},
        {"-3", 10}, {"2.5", 10},  {"", 10},   {"ten", 10}, {"99999999999", 10}};
    for (const auto& [text, minutes] : cases) {
        StoreMinutes(text);
        EXPECT_EQ(Wait(), std::chrono::minutes(minutes)) << "Minutes=" << text;
    }
}

TEST_F(WatchSettingsTest, TheTestsSecondsTakeThePlaceOfTheMinutesWhenValid) {
    // Three, and not ten, so that falling back to the stored minutes can be told from falling back
    // to the default.
    StoreMinutes("3");
    EXPECT_EQ(Wait({{"ORVAK_WATCH_SECONDS", "2"}}), std::chrono::seconds(2));
    // 120 minutes are 7200 seconds, so 7201 is the first value beyond the same upper limit. A bad
    // value is passed over as if it were not set, and the stored 3 minutes count again.
    for (const char* bad : {"0", "x", "", "7201"})
        EXPECT_EQ(Wait({{"ORVAK_WATCH_SECONDS", bad}}), std::chrono::minutes(3)) << bad;
}

TEST_F(WatchSettingsTest, TheWaitKeepsToItsOwnSectionBesideTheProgramsSettings) {
    // Written by hand, to pin both the place of the file and its exact text afterwards: the other
    // section keeps its bytes and order, and the new one follows after a blank line.
    const std::string file = home + "/" + kApp + "/settings.ini";
    fs::create_directories(home + "/" + kApp);
    WriteFile(file, "[Settings]\nScreen_Divide=4\nMusic=1\nTime=2\n");
    StoreMinutes("25");
    EXPECT_EQ(ReadFile(file),
              "[Settings]\nScreen_Divide=4\nMusic=1\nTime=2\n\n[Watch]\nMinutes=25\n");
}

class AutostartTest : public TempHomeTest {
protected:
    // Worked out at each call, because home is not set yet when the fixture's members are made.
    std::string Folder() const { return home + "/autostart"; }
    std::string File() const { return Folder() + "/" + entry.name + ".desktop"; }
    // The path has a blank in it on purpose: without quotes, the Exec line would be split after
    // "/opt/my".
    AutostartEntry entry = WatchAutostartEntry("/opt/my apps/orvak-screensaver");
};

TEST_F(AutostartTest, WritesTheEntryAndTakesOnlyItsOwnBackOut) {
    // Nothing has made the folder yet, so this first write must make it as well as the file.
    ASSERT_EQ(WriteAutostart(Folder(), entry).change, AutostartChange::Written);
    const std::string text = ReadFile(File());
    // The line ends on both sides make this match the whole line: the program in quotes because of
    // its blank, the switch outside them, and nothing after it.
    EXPECT_NE(text.find("\nExec=\"/opt/my apps/orvak-screensaver\" --watch\n"), std::string::npos)
        << text;
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
    EXPECT_NE(text.find("\nX-Orvak-Screensaver-Watch=true\n"), std::string::npos) << text;
    // An entry that already has the wanted text is reported as Unchanged, which lets a caller tell
    // a repeated call from a first one.
    ASSERT_EQ(WriteAutostart(Folder(), entry).change, AutostartChange::Unchanged)
        << "again, over the old one";
    EXPECT_EQ(ReadFile(File()), text);
    EXPECT_EQ(fs::directory_iterator(Folder())->path(), File()) << "no temporary file is left";

    EXPECT_EQ(RemoveAutostart(Folder(), entry.name, entry.marker).change, AutostartChange::Removed);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(RemoveAutostart(Folder(), entry.name, entry.marker).change, AutostartChange::Absent);

    // Same name, and even the same switch, but without the marker line: the marker decides whose
    // file it is, not the name or the Exec line.
    const std::string users = "[Desktop Entry]\nType=Application\nExec=mine --watch\n";
    WriteFile(File(), users);
    EXPECT_EQ(RemoveAutostart(Folder(), entry.name, entry.marker).change, AutostartChange::NotOurs);
    EXPECT_EQ(ReadFile(File()), users) << "the user's own file stays";
}

TEST_F(AutostartTest, FollowsNoSymbolicLink) {
    // A link in the entry's place is not ours: it stays, and what it names is not written
    // through it.
    fs::create_directories(Folder());
    const std::string elsewhere = home + "/elsewhere";
    WriteFile(elsewhere, "precious\n");
    fs::create_symlink(elsewhere, File());
    EXPECT_EQ(WriteAutostart(Folder(), entry).change, AutostartChange::NotOurs);
    EXPECT_EQ(ReadFile(elsewhere), "precious\n");
    EXPECT_TRUE(fs::is_symlink(File()));
    // Removes the link and not the file it names, which frees the name for a real entry to be
    // moved away below.
    fs::remove(File());
    ASSERT_EQ(WriteAutostart(Folder(), entry).change, AutostartChange::Written);

    // A link to one of ours is not removed through the link, nor the file it names.
    const std::string ours = home + "/ours.desktop";
    // The file behind the link now does carry the marker. A check that read through the link would
    // take it for ours, so the link itself has to be looked at before the content.
    fs::rename(File(), ours);
    fs::create_symlink(ours, File());
    EXPECT_EQ(RemoveAutostart(Folder(), entry.name, entry.marker).change, AutostartChange::NotOurs);
    EXPECT_TRUE(fs::exists(ours));

    // An autostart folder that is a link of the user's (a folder of dotfiles kept elsewhere) is
    // the folder it names: the entry goes there, as a file of its own.
    const std::string other = home + "/dotfiles-autostart";
    fs::create_directories(other);
    // The folder holds a link at this point. remove_all takes out the link without following it,
    // and frees the folder's name for the link made next.
    fs::remove_all(Folder());
    fs::create_directory_symlink(other, Folder());
    EXPECT_EQ(WriteAutostart(Folder(), entry).change, AutostartChange::Written);
    // symlink_status does not follow a link in the last place, so this proves a real file. Asking
    // by way of the named folder proves that it was written there and that the user's link was not
    // replaced by a new folder.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(other + "/" + entry.name + ".desktop")));
}

TEST_F(TempHomeTest, WithoutARuntimeFolderTheWatchersLockIsInAFolderOfTheUsersAlone) {
    // The table holds nothing but HOME, so there is no runtime folder to prefer and the cache
    // under home is used.
    const WatchLockPlace place = FindWatchLock(TableEnvironment({{"HOME", home}}));
    const std::string& lock = place.path;
    ASSERT_TRUE(lock.starts_with(home + "/.cache/orvak-screensaver/watch-")) << lock;
    EXPECT_EQ(place.note, "");
    EXPECT_EQ(RunningWatcher(lock), std::nullopt) << "none runs";
    struct stat folder {};
    ASSERT_EQ(::stat((home + "/.cache/orvak-screensaver").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // A watcher holds it: it is seen, with its pid and what it said of its wait.
    const int held = ::open(lock.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file description, not to the process. Another open of the
    // same file meets it as held even from within this process, so the test can play the watcher
    // itself.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(::write(held, "4242\n", 5), 5);
    // The pid is the one written in the file's first line, not that of the lock's real holder,
    // which is this test.
    EXPECT_EQ(RunningWatcher(lock)->pid, 4242);
    EXPECT_EQ(RunningWatcher(lock)->said, "") << "not written yet";
    // Goes on at the descriptor's offset, behind the 5 bytes of the pid's line. The 33 bytes are
    // 32 characters and the line end, which is not part of what is read back.
    ASSERT_EQ(::write(held, "the show after 2 minutes of rest\n", 33), 33);
    EXPECT_EQ(RunningWatcher(lock)->said, "the show after 2 minutes of rest");

    // In a folder that others may use, no lock is ours: what is held there is not taken for a
    // running watcher (nor gives a pid to stop).
    const std::string folder_path = home + "/.cache/orvak-screensaver";
    ::chmod(folder_path.c_str(), 0777);
    // The lock is still held and the text still there; the folder's mode alone makes the
    // difference.
    EXPECT_EQ(RunningWatcher(lock), std::nullopt);
    ::chmod(folder_path.c_str(), 0700);

    ::close(held);
    // The file still says 4242. What counts is that the lock is held, so a pid left behind by a
    // watcher that is gone is not taken for a running one.
    EXPECT_EQ(RunningWatcher(lock), std::nullopt) << "let go with its process";
    EXPECT_TRUE(FindWatchLock(TableEnvironment({})).path.empty()) << "no home, no lock";
}

// A runtime folder that is not the user's alone (a shared one, of mode 1777) is passed over for
// the cache's, and said so; a cache folder that is not is named, with its mode and owner, and
// the way to mend it. Neither is "a watcher already runs".
TEST_F(TempHomeTest, ALockFolderThatIsNotPrivateIsSaidSo) {
    const std::string shared = home + "/shared-runtime";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    const WatchLockPlace passed =
        FindWatchLock(TableEnvironment({{"HOME", home}, {"XDG_RUNTIME_DIR", shared}}));
    // A folder passed over leaves a note beside a path that can be used. The problem checked
    // further down comes with an empty path: there is no lock to take.
    EXPECT_TRUE(passed.path.starts_with(home + "/.cache/orvak-screensaver/")) << passed.path;
    EXPECT_NE(passed.note.find(shared + " is mode 1777"), std::string::npos) << passed.note;

    const std::string own_runtime = home + "/runtime";
    fs::create_directories(own_runtime);
    ::chmod(own_runtime.c_str(), 0700);
    // With both folders at hand the private runtime folder wins over the cache, and the file has a
    // fixed name there.
    EXPECT_EQ(
        FindWatchLock(TableEnvironment({{"HOME", home}, {"XDG_RUNTIME_DIR", own_runtime}})).path,
        own_runtime + "/orvak-screensaver-watch.lock");

    const std::string cache = home + "/.cache/orvak-screensaver";
    fs::create_directories(cache);
    ::chmod(cache.c_str(), 0755);
    // Mode 0755 lets others read but not write, and that is already too much: the folder has to be
    // the user's alone.
    const WatchLockPlace open = FindWatchLock(TableEnvironment({{"HOME", home}}));
    EXPECT_EQ(open.path, "");
    // The text looked for stops before the owner's name, which depends on the account that runs
    // the tests.
    EXPECT_NE(open.problem.find(cache + " is mode 0755 and belongs to "), std::string::npos)
        << open.problem;
    EXPECT_NE(open.problem.find("chmod 700 " + cache), std::string::npos) << open.problem;
    struct stat after {};
    ASSERT_EQ(::stat(cache.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0755u) << "the user's folder is left as it is";

    // Giving a folder away needs root, so this part runs for root alone. The mode is put right
    // first, which leaves the owner as the one thing wrong with the folder.
    if (::geteuid() == 0) {
        ::chmod(cache.c_str(), 0700);
        ASSERT_EQ(::chown(cache.c_str(), 65534, 65534), 0);
        const WatchLockPlace others = FindWatchLock(TableEnvironment({{"HOME", home}}));
        EXPECT_NE(others.problem.find("not to you"), std::string::npos) << others.problem;
        EXPECT_NE(others.problem.find("set XDG_CACHE_HOME"), std::string::npos) << others.problem;
    }
}

TEST_F(AutostartTest, EnableWatchRefusesMinutesOutOfRangeAndWritesNothing) {
    // Both limits are missed by one here, and "5m" shows that digits at the start are not enough:
    // the whole word must be a number. "-1" must be refused as a value of the switch too.
    for (const char* bad : {"0", "121", "ten", "5m", "-1"}) {
        std::ostringstream out, err;
        const auto code = AnswerOwnSwitch({"--enable-watch", bad},
                                          TableEnvironment({{"XDG_CONFIG_HOME", home}}), out, err);
        EXPECT_EQ(code, 2) << bad;
        EXPECT_NE(err.str().find("1 to 120"), std::string::npos) << err.str();
    }
    // XDG_CONFIG_HOME is the test's home itself, so anything written there by one of the refused
    // calls would show up here.
    EXPECT_TRUE(fs::is_empty(home));
}

}  // namespace
}  // namespace orvak::linux_program::test
