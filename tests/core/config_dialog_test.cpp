// The settings dialog: opening, the choices it stores, Cancel, the default and cancel buttons,
// refused writes, the music buttons' enabling rule.
#include <gtest/gtest.h>

#include <cstdio>

#include "config/form_config.h"
#include "fake_platform.h"
#include "scripted_random.h"
#include "startup/program.h"

namespace orvak {
namespace {

using fake::FakeForm;

// Drives the settings dialog through fake controls and reads back what reaches the settings store,
// the labels, the player and the message list. ConfigRun holds the platform and one program; a
// test puts stored values and files in place first, because opening the dialog reads them, and
// then works the controls. Command2 stores what the controls show, CmdOK what was loaded at
// opening, and Command5 and CmdCancel nothing. The three settings are stored as a unit: if one
// write is refused, none of them changes. Time passes only through Advance(), which also sets off
// the polling of the player.
constexpr const char* kApp = "Orvak Screen Saver.scr";
// The media folders that follow from the fake platform's default facts. A test that wants others
// changes p.facts before Open().
constexpr const char* kPictures = "C:\\Saver\\orvak\\Pictures";
constexpr const char* kMusic = "C:\\Saver\\orvak\\Music";

// One run of the program in settings mode; Open() opens the dialog, again after it closed.
struct ConfigRun {
    // The first call starts the program with /c, and later calls go through ShowConfig() on the
    // same Program, so whatever it keeps between two openings takes part in the test. Stored
    // values, files and facts have to be ready before the call.
    FakeForm& Open() {
        if (!program) {
            p.facts.command_line = "/c";
            program =
                std::make_unique<Program>(p.platform, std::make_unique<fake::ScriptedRandom>());
            program->Main();
        } else {
            program->ShowConfig();
        }
        p.toolkit.Advance(0);  // the event loop runs: the preview's picture comes
        FakeForm* f = p.toolkit.FindOpen("FormConfig");
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // A null argument leaves that value out of the store altogether, which lets a test mix stored
    // and absent settings.
    void Store(const char* grid, const char* music, const char* time) {
        if (grid) p.settings.Put(kApp, "Settings", "Screen_Divide", grid);
        if (music) p.settings.Put(kApp, "Settings", "Music", music);
        // Written as "time" here but read as "Time" in Stored(). The tests expect both to reach
        // the same value, so the store must match key names without regard to case.
        if (time) p.settings.Put(kApp, "Settings", "time", time);
    }
    // The order is grid, music, seconds, as in the lists the tests compare with. An empty optional
    // means that the value is not in the store.
    std::vector<std::optional<std::string>> Stored() const {
        return {p.settings.Get(kApp, "Settings", "Screen_Divide"),
                p.settings.Get(kApp, "Settings", "Music"),
                p.settings.Get(kApp, "Settings", "Time")};
    }
    // The option is set before the click, so a handler that looks at the option during the click
    // finds the new choice.
    static void ChooseMusic(FakeForm& f, bool on) {
        const char* option = on ? "Option1" : "Option2";
        f.Opt(option).SetChosen(true);
        f.Click(option);
    }
    // What the dialog shows: grid index, music on, seconds index.
    struct Shown {
        int grid;
        bool on;
        int seconds;
        friend bool operator==(const Shown&, const Shown&) = default;
        // GoogleTest prints both sides of a failed comparison through this operator; without it
        // the output would be raw bytes.
        friend std::ostream& operator<<(std::ostream& o, const Shown& s) {
            return o << "{grid " << s.grid << ", " << (s.on ? "On" : "Off") << ", seconds "
                     << s.seconds << "}";
        }
    };
    static Shown ShownBy(FakeForm& f) {
        // Exactly one of the two options has to be chosen. Once that holds, Option1 alone tells On
        // from Off.
        EXPECT_NE(f.Opt("Option1").chosen, f.Opt("Option2").chosen);
        return {f.List("Combo1").selected, f.Opt("Option1").chosen, f.List("Combo2").selected};
    }

    // Comes before program so that the platform outlives the Program that was built on it.
    fake::FakePlatform p;
    std::unique_ptr<Program> program;
};

// Lets the tests call Open() and Store() and use p directly. Tests with a table of cases create a
// separate ConfigRun for each case, so nothing stored by one case reaches the next.
struct Dialog : ::testing::Test, ConfigRun {};

using Strings = std::vector<std::optional<std::string>>;

// The settings hold list positions, not the numbers shown: grid 10 is the last entry, Random, and
// seconds 0 is "1 Sec". OK writes all three even though no control was touched.
TEST_F(Dialog, NothingStoredOpensWithTheStoresDefaultsAndOkStoresThem) {
    FakeForm& f = Open();
    EXPECT_EQ(ShownBy(f), (Shown{10, true, 0}));
    EXPECT_EQ(f.List("Combo2").Text(), "1 Sec");
    f.Click("Command2");
    EXPECT_EQ(Stored(), (Strings{"10", "1", "0"}));
    EXPECT_FALSE(f.open);
    EXPECT_TRUE(p.desktop.messages.empty());
}

TEST_F(Dialog, OkStoresTheChoicesAndTheNextOpeningShowsThem) {
    FakeForm& f = Open();
    f.List("Combo1").SetSelectedIndex(2);
    ChooseMusic(f, false);
    // Position 3 is "4 Sec", so "3" is what goes into the store.
    f.List("Combo2").SetSelectedIndex(3);
    f.Click("Command2");
    EXPECT_EQ(Stored(), (Strings{"2", "0", "3"}));
    EXPECT_FALSE(f.open);

    FakeForm& again = Open();
    EXPECT_EQ(ShownBy(again), (Shown{2, false, 3}));
}

TEST_F(Dialog, CancelAndTheHiddenCancelButtonStoreNothing) {
    for (const char* button : {"Command5", "CmdCancel"}) {
        ConfigRun d;
        d.Store("4", "0", "2");
        FakeForm& f = d.Open();
        // All three controls are moved away from their stored values, so a write by either button
        // would show when the dialog opens again.
        f.List("Combo1").SetSelectedIndex(9);
        ChooseMusic(f, true);
        f.List("Combo2").SetSelectedIndex(0);
        f.Click(button);
        EXPECT_FALSE(f.open) << button;
        EXPECT_EQ(d.p.settings.writes, 0) << button;
        EXPECT_EQ(ShownBy(d.Open()), (Shown{4, false, 2})) << button;
    }
}

// The keyboard: the focus opens on the picture list, Enter presses no hidden default button, Tab
// reaches the music list and then OK, and Esc leaves through the hidden cancel button.
TEST_F(Dialog, EnterPressesTheFocusedButtonOnlyAndEscLeavesWithoutStoring) {
    Store("4", "0", "2");
    FakeForm& f = Open();
    EXPECT_EQ(f.FocusedName(), "List1");
    f.List("Combo1").SetSelectedIndex(1);
    f.PressEnter();
    EXPECT_TRUE(f.open) << "the default button is hidden";
    f.PressTab();
    EXPECT_EQ(f.FocusedName(), "List2");
    f.PressTab();
    EXPECT_EQ(f.FocusedName(), "Command2");
    f.PressEnter();
    EXPECT_FALSE(f.open);
    // Only the grid was changed, from 4 to 1. Music and seconds go back as they were loaded.
    EXPECT_EQ(Stored(), (Strings{"1", "0", "2"}));

    FakeForm& again = Open();
    again.List("Combo1").SetSelectedIndex(7);
    again.PressEsc();
    EXPECT_FALSE(again.open);
    EXPECT_EQ(Stored(), (Strings{"1", "0", "2"}));
}

// The controls are set to 0, Off and 4 before the click, yet the store keeps 4, 1 and 2, because
// this button does not look at the controls.
TEST_F(Dialog, HiddenDefaultButtonStoresTheSettingsAsLoadedNotTheControls) {
    Store("4", "1", "2");
    FakeForm& f = Open();
    f.List("Combo1").SetSelectedIndex(0);
    ChooseMusic(f, false);
    f.List("Combo2").SetSelectedIndex(4);
    f.Click("CmdOK");
    EXPECT_EQ(Stored(), (Strings{"4", "1", "2"}));
    EXPECT_FALSE(f.open);
}

// The values are read in the order grid, music, seconds. With "5", "loud" and "3" the grid 5 is
// taken, reading stops at "loud", and the seconds stay at position 1 although "3" would convert.
// "99999" consists of digits but counts as a value that does not convert.
TEST_F(Dialog, StoredValuesThatDoNotConvertOpenAsFarAsTheyWereReadWithoutAMessage) {
    struct Case {
        const char *grid, *music, *time;
        Shown shown;
        // clang-format off
    } cases[] = {
        // Reading stops at the bad value: an unread grid shows 1x1, unread music Off, and the
        // seconds the 2 Sec the dialog starts from.
        {"abc", "1", "3", {0, false, 1}},
        {"5", "loud", "3", {5, false, 1}},
        {"5", "1", "", {5, true, 1}},
        {"99999", nullptr, nullptr, {0, false, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ConfigRun d;
        d.Store(c.grid, c.music, c.time);
        FakeForm& f = d.Open();
        EXPECT_EQ(ShownBy(f), c.shown) << c.grid << " " << c.music << " " << c.time;
        EXPECT_TRUE(d.p.desktop.messages.empty());
    }
}

// 12 and 9 are numbers but lie beyond the last positions, 10 and 4, so the boxes open with nothing
// selected, which is -1. Neither -1 nor the old number may reach the store when OK is clicked.
TEST_F(Dialog, StoredValuesOutsideTheBoxesOpenThemEmptyAndOkStoresOnlyValidValues) {
    Store("12", "1", "9");
    FakeForm& f = Open();
    EXPECT_EQ(f.List("Combo1").selected, -1);
    EXPECT_EQ(f.List("Combo2").selected, -1);
    EXPECT_EQ(f.List("Combo2").Text(), "");
    f.Click("Command2");
    // Neither box was touched: the store's defaults, Random and 1 Sec.
    EXPECT_EQ(Stored(), (Strings{"10", "1", "0"}));

    Store("12", "1", "9");
    FakeForm& g = Open();
    // Only one box gets a choice this time. It is stored as 4, while the untouched grid falls back
    // to 10, so each box is handled on its own.
    g.List("Combo2").SetSelectedIndex(4);
    g.Click("Command2");
    EXPECT_EQ(Stored(), (Strings{"10", "1", "4"}));
}

// Outer blanks, letter case and a missing "Sec" do not matter: "3", "3 Sec" and " 5 sec " name the
// items at positions 2, 2 and 4. "6" and "0 Sec" lie outside the five items, and "3 Secs" is not
// the text of one. With 9 stored, typing "2" still gives position 1, because readable text comes
// before either fallback.
TEST_F(Dialog, TextTypedIntoTheSecondsBoxIsReadAsTheItemItNames) {
    struct Case {
        const char* stored_time;
        const char* typed;
        const char* stored;
        // clang-format off
    } cases[] = {
        {"0", "3 Sec", "2"}, {"0", "3", "2"},   {"0", " 5 sec ", "4"}, {"4", "1SEC", "0"},
        // Text that names no item keeps the value the dialog opened with...
        {"1", "", "1"},      {"1", "abc", "1"}, {"1", "6", "1"},       {"1", "0 Sec", "1"},
        {"3", "3 Secs", "3"},
        // ...or, when that was no item either, the store's default.
        {"9", "fast", "0"},  {"-1", "", "0"},   {"9", "2", "1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ConfigRun d;
        d.Store("3", "1", c.stored_time);
        FakeForm& f = d.Open();
        auto& box = f.List("Combo2");
        box.selected = -1;  // typing into the edit field selects no item
        box.edit_text = c.typed;
        f.Click("Command2");
        EXPECT_EQ(d.p.settings.Get(kApp, "Settings", "Time"), c.stored)
            << "opened with " << c.stored_time << ", typed [" << c.typed << "]";
    }
}

TEST_F(Dialog, ControlsThatCannotBeReadKeepTheirSettingAndOkStillStoresAndCloses) {
    Store("6", "0", "3");
    FakeForm& f = Open();
    f.List("Combo1").SetSelectedIndex(1);
    ChooseMusic(f, true);
    // Set only after the opening, so the dialog loads normally and OK alone meets the failure. The
    // seconds then keep the loaded 3, while grid and music are still taken from their controls.
    f.List("Combo2").fail_reads = true;
    f.Click("Command2");
    EXPECT_EQ(Stored(), (Strings{"1", "1", "3"}));
    EXPECT_FALSE(f.open);
}

TEST_F(Dialog, RefusedWriteIsReportedAndTheDialogStaysOpenWithTheChoices) {
    FakeForm& f = Open();
    f.List("Combo1").SetSelectedIndex(2);
    ChooseMusic(f, false);
    // Writes are counted from 0, so 0 refuses the first one, 2 the third, and -1 refuses none.
    p.settings.refuse_from_write = 0;
    f.Click("Command2");
    ASSERT_EQ(p.desktop.messages.size(), 1u);
    EXPECT_EQ(p.desktop.messages[0].caption, "Orvak Screen Saver");
    EXPECT_EQ(p.desktop.messages[0].text, kStoreRefusedMessage);
    EXPECT_TRUE(f.open);
    // The controls keep the user's choices, so OK can be tried again without entering them anew.
    EXPECT_EQ(ShownBy(f), (Shown{2, false, 0}));

    // The refused OK took no effect: the hidden default button still stores what was loaded.
    p.settings.refuse_from_write = -1;
    // Nothing was stored before the opening, so the loaded settings are the defaults 10, 1 and 0.
    // Had the refused OK replaced them, this click would store 2, 0 and 0.
    f.Click("CmdOK");
    EXPECT_EQ(Stored(), (Strings{"10", "1", "0"}));
    EXPECT_FALSE(f.open);
}

TEST_F(Dialog, ARefusedOkLeavesEveryStoredSettingAsItWas) {
    Store("4", "0", "2");
    FakeForm& f = Open();
    f.List("Combo1").SetSelectedIndex(7);
    ChooseMusic(f, true);
    f.List("Combo2").SetSelectedIndex(0);
    p.settings.refuse_from_write = 2;  // grid and music go in, the seconds are refused
    f.Click("Command2");
    EXPECT_EQ(p.desktop.messages.size(), 1u);
    EXPECT_TRUE(f.open);
    // Grid 7 and music 1 were accepted before the third write failed. They must not remain beside
    // the old seconds, so all three read as they did before the click.
    EXPECT_EQ(Stored(), (Strings{"4", "0", "2"}));
}

TEST_F(Dialog, RefusedWriteOfTheHiddenDefaultButtonKeepsTheDialogOpen) {
    FakeForm& f = Open();
    p.settings.refuse_from_write = 1;  // the second value is refused, so none is stored
    f.Click("CmdOK");
    EXPECT_EQ(p.desktop.messages.size(), 1u);
    EXPECT_TRUE(f.open);
    // Values that were absent before the attempt must be absent afterwards too, not filled with
    // defaults.
    EXPECT_EQ(Stored(), (Strings{std::nullopt, std::nullopt, std::nullopt}));
    p.settings.refuse_from_write = -1;
    f.Click("Command2");
    EXPECT_EQ(Stored(), (Strings{"10", "1", "0"}));
    EXPECT_FALSE(f.open);
}

TEST_F(Dialog, OpeningFillsTheListsCountsFolderLinesAndNotes) {
    // The names are given out of order to show that the lists are sorted. notes.txt here and
    // clip.wma below have endings that the lists do not take, which makes the counts 3 and 2.
    p.files.AddFiles(kPictures, {"b.gif", "A.JPG", "notes.txt", "c.bmp"});
    p.files.AddFiles(kMusic, {"tune.mid", "song.mp3", "clip.wma"});
    FakeForm& f = Open();
    EXPECT_EQ(f.List("List1").items, (std::vector<std::string>{"A.JPG", "b.gif", "c.bmp"}));
    EXPECT_EQ(f.List("List2").items, (std::vector<std::string>{"song.mp3", "tune.mid"}));
    // The names in the program's state use the same positions as the list box, counted from 0.
    EXPECT_EQ(program->state().PictureNames[1], "b.gif");
    EXPECT_EQ(program->state().MusicNames[0], "song.mp3");
    EXPECT_EQ(program->state().PicturesFolder, kPictures);
    EXPECT_EQ(program->state().MusicFolder, kMusic);
    EXPECT_EQ(f.Lbl("Label4").text, "3");
    EXPECT_EQ(f.Lbl("Label8").text, "2");
    EXPECT_EQ(f.Lbl("Label10").text, "Directory : C:\\Saver\\orvak\\Pictures.");
    EXPECT_EQ(f.Lbl("Label11").text, "Directory : C:\\Saver\\orvak\\Music.");
    EXPECT_EQ(f.Lbl("Label15").text,
              "Note: You can place your own picture files (jpg/jpeg, bmp, gif) at "
              "C:\\Saver\\orvak\\Pictures location.");
    EXPECT_EQ(f.Lbl("Label16").text,
              "Note: You can place your own music files (mid/midi, mp3, wav) at "
              "C:\\Saver\\orvak\\Music location.");
    EXPECT_EQ(f.Lbl("Label15").points, 6);
    EXPECT_EQ(f.Lbl("Label16").points, 6);
    // This label has two uses. When the music folder holds no files, it shows the "No sound files
    // present" message instead of this text.
    EXPECT_EQ(f.Lbl("Label3").text, "Number of jpg/jpeg/gif/bmp files:");
    EXPECT_EQ(f.List("List2").selected, 0);
    EXPECT_TRUE(p.toolkit.players[0]->opened.empty()) << "selecting a music entry plays nothing";
    EXPECT_TRUE(f.shown);
}

TEST_F(Dialog, AStepOfTheOpeningThatFailsIsPassedOverAndTheRestRun) {
    p.files.AddFiles(kPictures, {"a.jpg"});
    p.files.AddFiles(kMusic, {"tune.mid"});
    Store("3", "0", "2");
    // The hook runs as the toolkit creates the form, so the seconds box already fails when the
    // opening steps reach it.
    p.toolkit.on_create = [](FakeForm& f) {
        if (f.spec.name == "FormConfig") f.List("Combo2").fail_reads = true;  // step 8 fails
    };
    FakeForm& f = Open();
    // The stored seconds were 2, but the failed step leaves nothing selected. The checks below
    // cover the other settings, the counts, the music selection and the preview, none of which may
    // suffer from it.
    EXPECT_EQ(f.List("Combo2").selected, -1);
    EXPECT_EQ(f.List("Combo1").selected, 3);
    EXPECT_TRUE(f.Opt("Option2").chosen);
    EXPECT_EQ(f.Lbl("Label4").text, "1");
    EXPECT_EQ(f.Lbl("Label8").text, "1");
    EXPECT_EQ(f.List("List2").selected, 0);
    EXPECT_EQ(f.Img("Image1").picture, std::string(kPictures) + "\\a.jpg");
    EXPECT_TRUE(f.shown);
    EXPECT_TRUE(p.desktop.messages.empty());
}

TEST_F(Dialog, PathsFollowThePlatformsSeparator) {
    // The program's folder itself ends in "orvak" and the media path adds another "orvak", which
    // is why the name appears twice below.
    p.facts.folder = "/opt/orvak";
    p.facts.separator = '/';
    // The facts decide how the program joins paths and the fake file system how it splits them, so
    // both need the same separator.
    p.files.separator = '/';
    p.files.AddFiles("/opt/orvak/orvak/Pictures", {"a.jpg"});
    FakeForm& f = Open();
    EXPECT_EQ(f.Lbl("Label10").text, "Directory : /opt/orvak/orvak/Pictures.");
    EXPECT_EQ(f.Img("Image1").picture, "/opt/orvak/orvak/Pictures/a.jpg");
    EXPECT_EQ(f.Lbl("Label3").text,
              "No sound files present in the directory /opt/orvak/orvak/Music !!!");
}

// The platform's folders (an installed program's folders in the user's home) are the ones the
// dialog reads, previews and plays from, and the ones every text of it names.
TEST_F(Dialog, ReadsAndNamesTheFoldersThePlatformGives) {
    p.facts.separator = '/';
    p.files.separator = '/';
    p.facts.case_sensitive = true;
    // These folders replace the ones derived from the program's folder and are used exactly as
    // given, with nothing appended.
    p.facts.media = MediaFolders{"/home/ann/Pictures/Orvak", "/home/ann/Music/Orvak"};
    p.files.AddFiles("/home/ann/Pictures/Orvak", {"a.jpg"});
    FakeForm& f = Open();
    EXPECT_EQ(f.List("List1").items, std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(f.Img("Image1").picture, "/home/ann/Pictures/Orvak/a.jpg");
    EXPECT_EQ(f.Lbl("Label10").text, "Directory : /home/ann/Pictures/Orvak.");
    EXPECT_EQ(f.Lbl("Label11").text, "Directory : /home/ann/Music/Orvak.");
    EXPECT_EQ(f.Lbl("Label15").text,
              "Note: You can place your own picture files (jpg/jpeg, bmp, gif) at "
              "/home/ann/Pictures/Orvak location.");
    EXPECT_EQ(f.Lbl("Label16").text,
              "Note: You can place your own music files (mid/midi, mp3, wav) at "
              "/home/ann/Music/Orvak location.");
    EXPECT_EQ(f.Lbl("Label3").text,
              "No sound files present in the directory /home/ann/Music/Orvak !!!");
    EXPECT_EQ(program->state().PicturesFolder, "/home/ann/Pictures/Orvak");
    EXPECT_EQ(program->state().MusicFolder, "/home/ann/Music/Orvak");
}

// Many other files before the pictures in name order do not hide them.
TEST_F(Dialog, CountsThePicturesBehindManyOtherFiles) {
    std::vector<std::string> names;
    char name[32];
    // The text files start with "a" and the pictures with "p", and four-digit numbers keep each
    // group in order. A scan that stopped after its first 1000 names would therefore count no
    // picture at all.
    for (int i = 0; i < 1200; ++i) {
        std::snprintf(name, sizeof name, "a%04d.txt", i);
        names.push_back(name);
    }
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof name, "p%04d.jpg", i);
        names.push_back(name);
    }
    p.files.AddFiles(kPictures, names);
    FakeForm& f = Open();
    EXPECT_EQ(f.Lbl("Label4").text, "300");
    EXPECT_EQ(f.List("List1").Count(), 300);
}

// With nothing stored, music is On. The opening leaves both buttons enabled despite the empty
// folder, and only the first poll of the player disables Stop.
TEST_F(Dialog, EmptyMusicFolderUnderOnShowsTheMessageAndLeavesTestMusicEnabled) {
    FakeForm& f = Open();
    EXPECT_EQ(f.Lbl("Label8").text, "0");
    EXPECT_TRUE(f.List("List2").items.empty());
    EXPECT_EQ(f.Lbl("Label3").text,
              "No sound files present in the directory C:\\Saver\\orvak\\Music !!!");
    EXPECT_TRUE(f.Lbl("Label3").visible);
    EXPECT_TRUE(f.Btn("Command3").enabled);
    EXPECT_TRUE(f.Btn("Command4").enabled);
    // The poll comes every 100 ms: after 99 ms nothing has changed yet, and one more millisecond
    // triggers it.
    p.toolkit.Advance(99);
    EXPECT_TRUE(f.Btn("Command4").enabled);
    p.toolkit.Advance(1);
    EXPECT_FALSE(f.Btn("Command4").enabled) << "the first poll finds nothing playing";
    EXPECT_TRUE(f.Btn("Command3").enabled);

    // Test Music then hands the player the folder alone, which plays nothing.
    f.Click("Command3");
    EXPECT_EQ(p.toolkit.players[0]->opened,
              (std::vector<std::string>{"C:\\Saver\\orvak\\Music\\"}));
    p.toolkit.Advance(100);
    EXPECT_FALSE(f.Btn("Command4").enabled);
    EXPECT_TRUE(f.open);
}

// Choosing On by hand is stricter than opening with On: it enables the buttons only when there are
// music files, so here both stay disabled.
TEST_F(Dialog, OffThenOnWithoutMusicLeavesBothButtonsDisabled) {
    FakeForm& f = Open();
    ChooseMusic(f, false);
    EXPECT_FALSE(f.Btn("Command3").enabled);
    EXPECT_FALSE(f.Btn("Command4").enabled);
    ChooseMusic(f, true);
    EXPECT_FALSE(f.Btn("Command3").enabled);
    EXPECT_FALSE(f.Btn("Command4").enabled);
}

// The counterpart with one music file: On enables both buttons, and the next poll disables Stop
// again because nothing is playing.
TEST_F(Dialog, MusicOffAtOpeningDisablesBothAndOnEnablesThemWhenMusicIsThere) {
    Store(nullptr, "0", nullptr);
    p.files.AddFiles(kMusic, {"tune.mid"});
    FakeForm& f = Open();
    EXPECT_FALSE(f.Btn("Command3").enabled);
    EXPECT_FALSE(f.Btn("Command4").enabled);
    ChooseMusic(f, true);
    EXPECT_TRUE(f.Btn("Command3").enabled);
    EXPECT_TRUE(f.Btn("Command4").enabled);
    p.toolkit.Advance(100);
    EXPECT_FALSE(f.Btn("Command4").enabled) << "Stop follows the player from the next poll";
    EXPECT_TRUE(f.Btn("Command3").enabled);
}

TEST_F(Dialog, AboutOpensBesideTheDialogOnceAndOutlivesIt) {
    FakeForm& f = Open();
    f.Click("Command6");
    FakeForm* about = p.toolkit.FindOpen("About");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->shown);
    EXPECT_TRUE(f.open);
    // A second click brings the existing About box forward instead of creating another, so two
    // forms stay open and one activation is counted.
    f.Click("Command6");
    EXPECT_EQ(p.toolkit.OpenForms().size(), 2u);
    EXPECT_EQ(about->activations, 1);

    // Closing the dialog must not take the About box with it. The box goes away only through its
    // own button.
    f.Click("Command2");
    EXPECT_FALSE(f.open);
    ASSERT_EQ(p.toolkit.OpenForms().size(), 1u);
    EXPECT_EQ(p.toolkit.OpenForms()[0], about);
    about->Click("CmdOK");
    EXPECT_TRUE(p.toolkit.OpenForms().empty());
}

}  // namespace
}  // namespace orvak
