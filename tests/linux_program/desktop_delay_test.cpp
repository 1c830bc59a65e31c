// The desktop's own delays as the watcher reads them, and the wait that comes before them.
#include <filesystem>

#include "linux_program/desktop_delay.h"
#include "qt/test_support.h"

namespace orvak::linux_program::test {
using namespace qt::test;  // the Qt tests' own: a home of the test's, files read and written
using qt::TableEnvironment;
namespace {

using namespace std::chrono_literals;

TEST(DesktopDelay, TheWaitComesBeforeTheDesktopsDelayWithTimeLeftToSeeTheShow) {
    // The expected waits fit one rule: the latest start is the shortest delay less 3 minutes, or
    // 2/5 of that delay if this is longer, and at least a second; a shorter chosen wait stays. For
    // 900 s that is 720 against 360, so 720; for 60 s only the 2/5 are left, 24; for 2 s they
    // would be 0.8, so the second applies.
    struct Case {
        const char* label;
        std::chrono::seconds chosen;
        std::vector<std::chrono::seconds> delays;
        std::chrono::seconds wait;
    };
    // clang-format off
    const Case cases[] = {
        {"GNOME's and Plasma's 5 minutes: the show at 2", 600s, {300s}, 120s},
        {"a chosen wait that leaves 3 minutes is kept", 600s, {900s}, 600s},
        {"a chosen wait shorter than the latest start is kept", 60s, {300s}, 60s},
        {"15 minutes: the show 3 minutes before", 1200s, {900s}, 720s},
        {"a minute: 2/5 of it", 600s, {60s}, 24s},
        {"the shortest delay counts", 600s, {1800s, 300s, 600s}, 120s},
        {"no delay: the chosen wait", 600s, {}, 600s},
        {"a second at least", 600s, {2s}, 1s},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<DesktopDelay> delays;
        // The two texts play no part in the choice and are the same for each delay.
        for (const auto d : c.delays) delays.push_back({d, "it blanks", "its setting"});
        const WaitInEffect effect = ChooseWait(c.chosen, delays);
        EXPECT_EQ(effect.wait, c.wait);
        // A wait equal to the chosen one does not count as shortened, even where the desktop has a
        // delay.
        EXPECT_EQ(effect.shortened(), c.wait < c.chosen);
        if (!c.delays.empty()) {
            // The delay that decided is the smallest, wherever it stands in the list. It is read
            // only where the row gives a delay.
            EXPECT_EQ(effect.first->after, *std::min_element(c.delays.begin(), c.delays.end()));
        }
    }
}

TEST(DesktopDelay, TheWaitIsSaidWithTheSettingToRaise) {
    const DesktopDelay gnome{300s, "GNOME blanks and locks the screen",
                             "\"Screen Blank\" in Settings, Power"};
    // The 300 s delay allows 120 s, less than the chosen 600 s. Since the wait was cut, the
    // sentence gives both times and names the setting to raise.
    EXPECT_EQ(DescribeWait(ChooseWait(600s, {gnome})),
              "the show after 2 minutes of rest, not 10 minutes: GNOME blanks and locks the "
              "screen after 5 minutes of rest; for a longer show raise \"Screen Blank\" in "
              "Settings, Power");
    // The chosen 60 s is under the latest start of 120 s and stays, so the delay is only mentioned
    // in brackets, without the setting.
    EXPECT_EQ(DescribeWait(ChooseWait(60s, {gnome})),
              "the show after 1 minute of rest (GNOME blanks and locks the screen after 5 "
              "minutes)");
    // 90 s is not a whole number of minutes and is said in seconds.
    EXPECT_EQ(DescribeWait(ChooseWait(90s, {})), "the show after 90 s of rest");
}

TEST(DesktopDelay, KConfigValuesAsKConfigReadsThem) {
    // The text gathers what a plain key=value reader would get wrong: blanks around key and value,
    // a flag in brackets after the key, a carriage return at the line's end, nested groups, and a
    // group that appears twice.
    const std::string text =
        "# a comment\n"
        "[Daemon]\n"
        "Timeout = 10 \n"
        "Autolock[$i]=false\r\n"
        "[Daemon][Greeter]\n"
        "Timeout=99\n"
        "[AC][DPMSControl]\n"
        "idleTime=600\n"
        "[Daemon]\n"
        "Timeout=15\n";
    // The two [Daemon] blocks count as one group, in which 15 replaces 10; the 99 between them
    // belongs to the nested group.
    EXPECT_EQ(KConfigValue(text, "Daemon", "Timeout"), "15") << "the last one";
    EXPECT_EQ(KConfigValue(text, "Daemon", "Autolock"), "false");
    // A nested group is asked for with its inner brackets, leaving out just the outermost pair.
    EXPECT_EQ(KConfigValue(text, "Daemon][Greeter", "Timeout"), "99");
    EXPECT_EQ(KConfigValue(text, "AC][DPMSControl", "idleTime"), "600");
    // The outer group does not answer for a key of the group nested in it.
    EXPECT_EQ(KConfigValue(text, "AC", "idleTime"), std::nullopt);
    EXPECT_EQ(KConfigValue(text, "Daemon", "LockGrace"), std::nullopt);
    EXPECT_EQ(KConfigValue("Timeout=3\n", "Daemon", "Timeout"), std::nullopt) << "no group";
}

TEST(DesktopDelay, PlasmasLockAndScreenOffWithTheirDefaults) {
    struct Case {
        const char* label;
        // The files' texts come in order of rank, the user's before the system's.
        std::vector<std::string> locker;
        // No value and an empty list differ: without a value the screen goes off at the default 10
        // minutes, while an empty list gives no screen-off delay at all.
        std::optional<std::vector<std::string>> profiles;
        std::vector<std::chrono::seconds> delays;
    };
    // idleTime counts seconds, so this is 2 minutes; the locker's Timeout counts minutes, so
    // Timeout=20 is expected as 1200 s.
    const std::string screen_off_2 = "[AC][DPMSControl]\nidleTime=120\n";
    // clang-format off
    const Case cases[] = {
        {"nothing written: lock at 5 minutes, the screen off at 10", {}, std::nullopt, {300s, 600s}},
        {"the user's own lock", {"[Daemon]\nTimeout=1\n"}, std::vector<std::string>{}, {60s}},
        {"the lock switched off", {"[Daemon]\nAutolock=false\nTimeout=1\n"}, std::vector<std::string>{}, {}},
        {"the user's file before the system's", {"[Daemon]\nTimeout=20\n", "[Daemon]\nTimeout=1\n"},
         std::vector<std::string>{}, {1200s}},
        {"the system's where the user's says nothing", {"[Greeter]\nx=1\n", "[Daemon]\nAutolock=false\n"},
         std::vector<std::string>{screen_off_2}, {120s}},
        {"profiles without a screen-off", {}, std::vector<std::string>{"[AC][DimDisplay]\nidleTime=300000\n"},
         {300s}},
        {"nonsense is no delay", {"[Daemon]\nTimeout=soon\n"},
         std::vector<std::string>{"[AC][DPMSControl]\nidleTime=-5\n"}, {300s}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::chrono::seconds> got;
        // Only the times are compared, and their order matters: the lock first, then the screen
        // going off. In the last row the unreadable Timeout falls back to the lock's default of 5
        // minutes, while the negative idleTime gives no delay.
        for (const DesktopDelay& d : PlasmaDelays(c.locker, c.profiles)) got.push_back(d.after);
        EXPECT_EQ(got, c.delays);
    }
}

class PlasmaFiles : public TempHomeTest {};

TEST_F(PlasmaFiles, TheUsersAndTheSystemsFilesAreRead) {
    // The lock's file exists only in the system's folder and the power profiles only in the
    // user's, so both places have to be read.
    const std::string system = home + "/xdg";
    std::filesystem::create_directories(system);
    WriteFile(system + "/kscreenlockerrc", "[Daemon]\nTimeout=30\n");
    WriteFile(home + "/powermanagementprofilesrc", "[AC][DPMSControl]\nidleTime=200\n");
    // The relative folder at the head of the list must not keep the search from the one after it.
    const auto delays = ReadPlasmaDelays(
        TableEnvironment({{"XDG_CONFIG_HOME", home}, {"XDG_CONFIG_DIRS", "relative:" + system}}));
    ASSERT_EQ(delays.size(), 2u);
    // Timeout=30 is in minutes, hence 1800 s; the 200 below is already in seconds.
    EXPECT_EQ(delays[0].after, 1800s);
    EXPECT_EQ(delays[0].what, "KDE Plasma locks the screen");
    EXPECT_EQ(delays[1].after, 200s);
    EXPECT_EQ(delays[1].what, "KDE Plasma turns the screen off");
}

TEST(DesktopDelay, TheDesktopByItsNameOrByItsServices) {
    // These stand for the question whether a service of a given name is there, so the test needs
    // no session bus.
    const auto nothing = [](const char*) { return false; };
    const auto kwin = [](const char* name) { return std::string_view(name) == "org.kde.KWin"; };
    const auto mutter = [](const char* name) {
        return std::string_view(name) == "org.gnome.Mutter.IdleMonitor";
    };
    // Where the variable is set, the service on offer contradicts it on purpose: the name decides
    // first. "ubuntu:GNOME" is a list, and one matching item is enough.
    EXPECT_EQ(FindSessionDesktop(TableEnvironment({{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}), kwin),
              SessionDesktop::Gnome);
    EXPECT_EQ(FindSessionDesktop(TableEnvironment({{"XDG_CURRENT_DESKTOP", "KDE"}}), mutter),
              SessionDesktop::Plasma);
    // A desktop named as something else stays Other, even when a known service answers.
    EXPECT_EQ(FindSessionDesktop(TableEnvironment({{"XDG_CURRENT_DESKTOP", "sway"}}), mutter),
              SessionDesktop::Other);
    // An item has to match as a whole; beginning with GNOME is not enough.
    EXPECT_EQ(FindSessionDesktop(TableEnvironment({{"XDG_CURRENT_DESKTOP", "GNOMEish"}}), nothing),
              SessionDesktop::Other);
    // Without the variable the services decide, and with neither the answer is Other.
    EXPECT_EQ(FindSessionDesktop(TableEnvironment({}), mutter), SessionDesktop::Gnome);
    EXPECT_EQ(FindSessionDesktop(TableEnvironment({}), kwin), SessionDesktop::Plasma);
    EXPECT_EQ(FindSessionDesktop(TableEnvironment({}), nothing), SessionDesktop::Other);
}

}  // namespace
}  // namespace orvak::linux_program::test
