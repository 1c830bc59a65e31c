// The settings dialog's picture preview and music test.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "scripted_random.h"
#include "startup/program.h"

namespace orvak {
namespace {

using fake::FakeForm;

// Drives the settings dialog through Program on a fake platform. The fixture opens the dialog; the
// tests then act on its controls by name and read what the fake form, player and timers recorded.
// Files and stored settings are put in place before the dialog is shown, and a test sets the
// player's state by hand to make a file end or wait. Time passes in calls of Advance, so a button
// can be checked one millisecond before a poll and again at it.
constexpr const char* kPictures = "C:\\Saver\\orvak\\Pictures";
constexpr const char* kMusic = "C:\\Saver\\orvak\\Music";

std::string Picture(const std::string& name) { return std::string(kPictures) + "\\" + name; }
std::string Song(const std::string& name) { return std::string(kMusic) + "\\" + name; }

// Tests that use the fixture's dialog call Open first: form is null until then, and SelectPicture,
// Player and StopEnabled all go through it.
struct Preview : ::testing::Test {
    FakeForm& Open() {
        program = std::make_unique<Program>(p.platform, std::make_unique<fake::ScriptedRandom>());
        program->ShowConfig();
        p.toolkit.Advance(0);  // the event loop runs: the preview's picture comes
        form = p.toolkit.FindOpen("FormConfig");
        EXPECT_NE(form, nullptr);
        return *form;
    }
    // The user moves the picture list's selection (mouse or arrow keys).
    void SelectPicture(int index) {
        form->List("List1").SetSelectedIndex(index);
        form->Click("List1");
        p.toolkit.Advance(0);
    }
    fake::FakePlayer& Player() { return form->Player("MediaPlayer1"); }
    bool StopEnabled() { return form->Btn("Command4").enabled; }

    fake::FakePlatform p;
    // Declared after p and so destroyed before it, while the platform it was given still exists.
    std::unique_ptr<Program> program;
    FakeForm* form = nullptr;
};

TEST_F(Preview, OpeningShowsTheFirstPictureAtThePreviewsSize) {
    p.files.AddFiles(kPictures, {"b.gif", "a.jpg"});
    FakeForm& f = Open();
    EXPECT_EQ(f.List("List1").selected, 0);
    const auto& image = f.Img("Image1");
    EXPECT_EQ(image.picture, Picture("a.jpg"));
    EXPECT_DOUBLE_EQ(image.loaded_width, 1695 / 15.0);
    EXPECT_DOUBLE_EQ(image.loaded_height, 1335 / 15.0);
    // A single entry: opening loads the selected picture once and leaves b.gif alone, which was
    // added first but sorts second.
    EXPECT_EQ(p.toolkit.picture_log, (std::vector<std::string>{Picture("a.jpg")}));
}

TEST_F(Preview, EmptyPictureFolderLeavesThePreviewEmpty) {
    FakeForm& f = Open();
    EXPECT_EQ(f.Lbl("Label4").text, "0");
    EXPECT_EQ(f.List("List1").selected, -1);
    EXPECT_FALSE(f.Img("Image1").HasPicture());
    EXPECT_TRUE(p.toolkit.picture_log.empty());
}

TEST_F(Preview, EachSelectionShowsItsPictureAndOneThatCannotBeReadKeepsThePrevious) {
    p.files.AddFiles(kPictures, {"a.jpg", "b.gif", "c.bmp"});
    p.files.Add(kPictures, {.name = "d.jpg", .damaged = true});
    Open();
    SelectPicture(1);
    EXPECT_EQ(form->Img("Image1").picture, Picture("b.gif"));
    SelectPicture(2);
    EXPECT_EQ(form->Img("Image1").picture, Picture("c.bmp"));

    SelectPicture(3);  // a file that does not decode
    EXPECT_EQ(form->Img("Image1").picture, Picture("c.bmp"));
    // The open dialog keeps the list it has, so index 0 still names a.jpg and the load is tried on
    // a file that is gone.
    p.files.Remove(kPictures, "a.jpg");
    SelectPicture(0);  // deleted since the dialog opened
    EXPECT_EQ(form->Img("Image1").picture, Picture("c.bmp"));
    // A leading "!" in the log marks a load that failed, so this shows that the load was tried and
    // not skipped.
    EXPECT_EQ(p.toolkit.picture_log.back(), std::string("!").append(Picture("a.jpg")));
    EXPECT_TRUE(form->open);
    EXPECT_TRUE(p.desktop.messages.empty());
}

TEST_F(Preview, TestMusicPlaysTheSelectedFileAndStopFollowsThePlayerAtEachPoll) {
    p.files.AddFiles(kMusic, {"a.mid", "b.wav"});
    Open();
    p.toolkit.Advance(100);  // first poll: nothing plays yet
    EXPECT_FALSE(StopEnabled());

    // Now at 130 ms, so the click falls between two polls: 69 ms more reach 199, with Stop still
    // disabled, and one more reaches the poll at 200. Command3 itself does not enable Stop.
    p.toolkit.Advance(30);
    form->Click("Command3");
    EXPECT_EQ(Player().opened, (std::vector<std::string>{Song("a.mid")}));
    EXPECT_FALSE(StopEnabled());
    p.toolkit.Advance(69);
    EXPECT_FALSE(StopEnabled());
    p.toolkit.Advance(1);  // the poll at 200 ms
    EXPECT_TRUE(StopEnabled());

    Player().state = 0;  // the file ends at 250 ms
    p.toolkit.Advance(50);
    EXPECT_TRUE(StopEnabled());
    p.toolkit.Advance(49);
    EXPECT_TRUE(StopEnabled());
    p.toolkit.Advance(1);
    EXPECT_FALSE(StopEnabled());

    form->Click("Command3");
    p.toolkit.Advance(100);
    ASSERT_TRUE(StopEnabled());
    // The click at 400 ms stops the player at once, but Stop stays enabled until the poll at 500
    // ms reads the new state.
    form->Click("Command4");
    EXPECT_EQ(Player().stops, 1);
    EXPECT_TRUE(StopEnabled()) << "until the next poll";
    p.toolkit.Advance(100);
    EXPECT_FALSE(StopEnabled());
}

TEST_F(Preview, DoubleClickPlaysTheEntryEvenWithMusicOffAndSwitchesFiles) {
    p.settings.Put("Orvak Screen Saver.scr", "Settings", "Music", "0");
    p.files.AddFiles(kMusic, {"a.mid", "b.wav", "c.mp3"});
    FakeForm& f = Open();
    EXPECT_FALSE(f.Btn("Command3").enabled);
    f.List("List2").SetSelectedIndex(2);
    f.DblClick("List2");
    p.toolkit.Advance(100);
    EXPECT_TRUE(StopEnabled()) << "Stop follows the player, whatever the music choice";
    f.List("List2").SetSelectedIndex(1);
    f.DblClick("List2");
    // No Stop is needed between the two: b.wav is opened while c.mp3 is still playing.
    EXPECT_EQ(Player().opened, (std::vector<std::string>{Song("c.mp3"), Song("b.wav")}));
}

TEST_F(Preview, AFileThatDoesNotPlayOrAnUnreadableStateKeepsStopDisabled) {
    p.files.Add(kMusic, {.name = "bad.mp3", .damaged = true});
    p.files.AddFiles(kMusic, {"good.wav"});
    Open();
    form->Click("Command3");  // bad.mp3, the first entry
    p.toolkit.Advance(100);
    EXPECT_FALSE(StopEnabled());

    form->List("List2").SetSelectedIndex(1);
    form->Click("Command3");
    // Set after the click, so only the reading of the state fails. Stop becomes enabled one poll
    // later with no further click, which means that an unreadable state must not put the poll to
    // rest.
    p.toolkit.player_state_unreadable = true;
    p.toolkit.Advance(100);
    EXPECT_FALSE(StopEnabled());
    p.toolkit.player_state_unreadable = false;
    p.toolkit.Advance(100);
    EXPECT_TRUE(StopEnabled());
    EXPECT_TRUE(form->open);
}

TEST_F(Preview, ClosingTheDialogEndsTheMusic) {
    // Each button closes its dialog, so each round has a platform and a program of its own; q is
    // declared before run and outlives it.
    for (const char* button : {"Command2", "Command5", "CmdOK", "CmdCancel"}) {
        fake::FakePlatform q;
        Program run(q.platform, std::make_unique<fake::ScriptedRandom>());
        q.files.AddFiles(kMusic, {"a.mid"});
        run.ShowConfig();
        FakeForm& f = *q.toolkit.FindOpen("FormConfig");
        f.Click("Command3");
        fake::FakePlayer& player = f.Player("MediaPlayer1");
        fake::FakeTimer& poll = f.Tmr("Timer1");
        ASSERT_EQ(player.state, 2);
        f.Click(button);
        EXPECT_FALSE(f.open) << button;
        EXPECT_EQ(player.stops, 1) << button;
        EXPECT_TRUE(player.destroyed) << button;
        EXPECT_EQ(poll.interval, 0) << button;
    }
}

// The play-state poll runs only while the player may change on its own (waiting or playing):
// it rests once the player has stopped, and playing, Stop or choosing On wakes it on its beat of
// every 100 ms since the dialog opened.
TEST_F(Preview, ThePollRestsWhileNothingPlaysAndWakesOnItsBeat) {
    p.files.AddFiles(kMusic, {"a.mid"});
    FakeForm& f = Open();
    EXPECT_EQ(p.toolkit.ArmedTimers(), std::vector<std::string>{"FormConfig.Timer1"});
    p.toolkit.Advance(100);
    EXPECT_FALSE(StopEnabled());
    EXPECT_TRUE(p.toolkit.ArmedTimers().empty()) << "nothing plays: no timer in the idle dialog";
    p.toolkit.Advance(5000);
    EXPECT_TRUE(p.toolkit.ArmedTimers().empty());

    p.toolkit.Advance(34);  // 5134 ms
    f.Click("Command3");
    Player().state = 3;  // on its way, then playing
    // Beats count from the opening, not from the click: 5134 + 65 is 5199, and one more reaches
    // the beat at 5200. A timer started afresh by the click would first fire at 5234.
    p.toolkit.Advance(65);
    EXPECT_FALSE(StopEnabled());
    p.toolkit.Advance(1);  // the beat at 5200 ms
    EXPECT_FALSE(StopEnabled()) << "still waiting";
    // State 3 left Stop disabled but kept the poll running: the beat at 5300 ms sees state 2
    // without another click.
    Player().state = 2;
    p.toolkit.Advance(100);
    EXPECT_TRUE(StopEnabled());
    p.toolkit.Advance(1000);
    EXPECT_TRUE(StopEnabled());
    EXPECT_EQ(p.toolkit.ArmedTimers(), std::vector<std::string>{"FormConfig.Timer1"});

    Player().state = 0;  // the file ends at 6300 ms
    p.toolkit.Advance(100);
    EXPECT_FALSE(StopEnabled());
    EXPECT_TRUE(p.toolkit.ArmedTimers().empty());

    // Off, then On: the rule enables Stop, the next beat (6500 ms) follows the player again.
    p.toolkit.Advance(150);  // 6550 ms
    for (const char* option : {"Option2", "Option1"}) {
        f.Opt(option).SetChosen(true);
        f.Click(option);
    }
    EXPECT_TRUE(StopEnabled());
    // From 6550 ms these 49 reach 6599 and the next one the beat at 6600, where the poll finds the
    // player stopped, disables Stop and rests again.
    p.toolkit.Advance(49);
    EXPECT_TRUE(StopEnabled());
    p.toolkit.Advance(1);
    EXPECT_FALSE(StopEnabled());
    EXPECT_TRUE(p.toolkit.ArmedTimers().empty());
}

}  // namespace
}  // namespace orvak
