// The contract of forms (platform/form.h, layout.h, form_rules.h), the same cases on every
// backend: the keyboard of a dialog, the option group, a double-click, combo boxes, timers,
// closing, and the programming errors of asking for a control the form does not have.
#include <gtest/gtest.h>

#include "contract/form_driver.h"
#include "contract/form_tables.h"

namespace orvak::test {
namespace {

using namespace tables;

TEST_F(FormContract, ControlsSitAtTheirTwipsInScreenPixels) {
    ORVAK_NEEDS(Need::Pixels);
    ASSERT_DOUBLE_EQ(driver->TwipsPerPixel(), 15.0) << "the test screen has 96 dots per inch";
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    EXPECT_EQ(form.ClientWidth(), 831);
    EXPECT_EQ(form.ClientHeight(), 531);
    struct Case {
        const char* name;
        int index;
        PixelRect place;
    };
    // clang-format off
    const Case cases[] = {
        {"Title", -1, {40, 16, 153, 17}}, {"Command1", -1, {40, 152, 177, 21}},
        {"Command2", -1, {40, 200, 73, 25}},  // a face colour of its own
        {"List1", -1, {272, 64, 233, 147}}, {"Option2", -1, {40, 368, 73, 33}},
        {"Image1", 0, {592, 88, 113, 89}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const PixelRect at = driver->Place(form, c.name, c.index);
        EXPECT_EQ(at, c.place) << c.name << ": " << at.left << "," << at.top << " " << at.width
                               << "x" << at.height;
    }
}

TEST_F(FormContract, FocusStartsAtTheLowestTabIndexThatCanTakeItAndTabFollowsTheTable) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    // Hidden0 has the lowest tab index but is hidden; the labels, images and shapes take none.
    for (const char* name : {"Command2", "List1", "Command1", "Option1"}) {
        EXPECT_EQ(driver->Focused(form), name);
        driver->Press(form, Key::Tab);
    }

    // While one option is chosen, the group is entered at it alone, either way.
    form.option("Option1").SetChosen(true);
    driver->Focus(form, "Command1");
    driver->Press(form, Key::Tab);
    EXPECT_EQ(driver->Focused(form), "Option1");
    driver->Press(form, Key::Tab);
    EXPECT_EQ(driver->Focused(form), "Combo1");
    driver->Press(form, Key::BackTab);
    EXPECT_EQ(driver->Focused(form), "Option1");

    // A disabled control is passed over.
    form.button("Command1").SetEnabled(false);
    driver->Focus(form, "List1");
    driver->Press(form, Key::Tab);
    EXPECT_EQ(driver->Focused(form), "Option1");
    EXPECT_EQ(events.log, Log{});
}

TEST_F(FormContract, EscPressesTheCancelButtonHiddenOrNotButNeverADisabledOne) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    driver->Focus(form, "List1");
    driver->Press(form, Key::Escape);
    EXPECT_EQ(events.log, (Log{"Click CmdCancel"}));

    events.log.clear();
    driver->Reveal(form, "CmdCancel", true);
    driver->Press(form, Key::Escape);
    EXPECT_EQ(events.log, (Log{"Click CmdCancel"}));

    // Disabled, the cancel button is not pressed, shown or hidden.
    events.log.clear();
    form.button("CmdCancel").SetEnabled(false);
    driver->Press(form, Key::Escape);
    driver->Reveal(form, "CmdCancel", false);
    driver->Press(form, Key::Escape);
    EXPECT_EQ(events.log, Log{});
}

TEST_F(FormContract, EnterPressesTheFocusedButtonOrAShownDefaultButtonNeverAHiddenOne) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    // Keys go to the control that has the focus; the default button (CmdOK) is hidden.
    driver->Focus(form, "List1");
    driver->Press(form, Key::Enter);
    driver->Focus(form, "Combo1");
    driver->Press(form, Key::Enter);
    EXPECT_EQ(events.log, Log{});

    // Enter on a focused push button presses that button.
    driver->Focus(form, "Command1");
    driver->Press(form, Key::Enter);
    EXPECT_EQ(events.log, (Log{"Click Command1"}));

    // A default button that shows answers Enter over another control, while it is enabled.
    events.log.clear();
    driver->Reveal(form, "CmdOK", true);
    driver->Focus(form, "List1");
    driver->Press(form, Key::Enter);
    EXPECT_EQ(events.log, (Log{"Click CmdOK"}));
    form.button("CmdOK").SetEnabled(false);
    driver->Press(form, Key::Enter);
    EXPECT_EQ(events.log, (Log{"Click CmdOK"}));

    // Shown from its table, as the first control takes the focus.
    Recorder shown;
    Form& other = driver->Make(kVisibleDefault, shown);
    driver->Show(other);
    ASSERT_EQ(driver->Focused(other), "List1");
    driver->Press(other, Key::Enter);
    EXPECT_EQ(shown.log, (Log{"Click Go"}));
}

TEST_F(FormContract, OptionButtonsAreOneGroupAndReportTheUsersChoice) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    form.option("Option1").SetChosen(true);
    EXPECT_TRUE(form.option("Option1").Chosen());
    form.option("Option2").SetChosen(true);
    EXPECT_FALSE(form.option("Option1").Chosen());
    form.option("Option2").SetChosen(false);
    EXPECT_FALSE(form.option("Option2").Chosen());
    form.option("Option2").SetChosen(true);
    driver->Pass(20);
    EXPECT_EQ(events.log, Log{}) << "choosing from the program raises nothing";

    driver->Click(form, "Option1");
    EXPECT_TRUE(form.option("Option1").Chosen());
    EXPECT_FALSE(form.option("Option2").Chosen());
    EXPECT_EQ(events.log, (Log{"Click Option1"}));
}

TEST_F(FormContract, TheArrowKeysMoveAmongTheOptionsRoundAtTheirEndsAndChoose) {
    ORVAK_NEEDS(Need::ArrowKeys);
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    form.option("Option1").SetChosen(true);
    driver->Focus(form, "Option1");
    driver->Press(form, Key::Down);
    EXPECT_TRUE(form.option("Option2").Chosen());
    EXPECT_FALSE(form.option("Option1").Chosen());
    EXPECT_EQ(driver->Focused(form), "Option2");
    driver->Press(form, Key::Right);  // round from the last to the first
    EXPECT_EQ(driver->Focused(form), "Option1");
    EXPECT_TRUE(form.option("Option1").Chosen());
    driver->Press(form, Key::Up);  // and from the first to the last
    EXPECT_TRUE(form.option("Option2").Chosen());
    EXPECT_EQ(driver->Focused(form), "Option2");
    EXPECT_EQ(events.log, (Log{"Click Option2", "Click Option1", "Click Option2"}));
}

TEST_F(FormContract, ALabelReportsAClickOfTheLeftButtonOverIt) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    driver->Click(form, "Title");
    EXPECT_EQ(events.log, (Log{"Click Title"}));
    // Another button, or a press that leaves the label before its release, is no click.
    driver->RightClick(form, "Title");
    driver->PressAndLeave(form, "Title");
    EXPECT_EQ(events.log, (Log{"Click Title"}));
}

// A label or a list entry answers a double-click, a button or an option button gives a click for
// each press; the option clicked is chosen, and the list's entry selected, by the first press.
TEST_F(FormContract, ADoubleClickIsAClickAndADblClickOnALabelOrAListAndTwoClicksOnAButton) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    struct Case {
        const char* name;
        Log log;
    };
    const Case cases[] = {
        {"Title", {"Click Title", "DblClick Title"}},
        {"List1", {"Click List1", "DblClick List1"}},
        {"Command1", {"Click Command1", "Click Command1"}},
        {"Command2", {"Click Command2", "Click Command2"}},  // a face colour of its own
        {"Option2", {"Click Option2", "Click Option2"}},
    };
    for (const Case& c : cases) {
        events.log.clear();
        driver->DoubleClick(form, c.name);
        EXPECT_EQ(events.log, c.log) << c.name;
    }
    EXPECT_EQ(form.list("List1").SelectedIndex(), 0);
    EXPECT_TRUE(form.option("Option2").Chosen());
    EXPECT_FALSE(form.option("Option1").Chosen());
}

TEST_F(FormContract, ComboBoxesStartWithoutAChoiceAndTypedTextSelectsNothing) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    ListControl& drop = form.list("Combo1");
    ListControl& combo = form.list("Combo2");
    EXPECT_EQ(drop.SelectedIndex(), -1);
    EXPECT_EQ(drop.Text(), "");
    EXPECT_EQ(drop.Count(), 3);
    EXPECT_EQ(combo.SelectedIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(combo.Count(), 3);

    drop.SetSelectedIndex(2);
    EXPECT_EQ(drop.Text(), "three");
    drop.SetSelectedIndex(11);
    EXPECT_EQ(drop.SelectedIndex(), -1);
    EXPECT_EQ(drop.Text(), "");

    combo.SetSelectedIndex(1);
    EXPECT_EQ(combo.SelectedIndex(), 1);
    EXPECT_EQ(combo.Text(), "two");
    // Typed text chooses no item.
    driver->Type(form, "Combo2", "x");
    EXPECT_EQ(combo.SelectedIndex(), -1);
    EXPECT_EQ(combo.Text(), "twox");
    EXPECT_EQ(combo.Count(), 3);
    // No choice empties the edit field.
    combo.SetSelectedIndex(-1);
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(events.log, Log{});
}

TEST_F(FormContract, TimersFireUntilAnIntervalOfZeroStopsThem) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    Timer& timer = form.timer("Timer1");
    EXPECT_EQ(timer.Interval(), 0);
    timer.SetInterval(10);
    EXPECT_EQ(timer.Interval(), 10);
    ASSERT_TRUE(driver->WaitFor([&] { return events.log.size() >= 2; }));
    EXPECT_EQ(events.log.front(), "Timer Timer1");

    timer.SetInterval(0);
    EXPECT_EQ(timer.Interval(), 0);
    events.log.clear();
    driver->Pass(100);
    EXPECT_EQ(events.log, Log{});
}

TEST_F(FormContract, NoTimerFiresWhileAMessageIsUp) {
    ORVAK_NEEDS(Need::Modal);
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    form.timer("Timer1").SetInterval(10);
    ASSERT_TRUE(driver->WaitFor([&] { return !events.log.empty(); }));
    events.log.clear();
    driver->ShowAMessage();
    EXPECT_EQ(events.log, Log{});
    EXPECT_TRUE(driver->WaitFor([&] { return !events.log.empty(); }))
        << "the timer goes on once the message has been answered";
}

TEST_F(FormContract, CloseDeliversUnloadOnceAndMayBeCalledFromTheFormsOwnHandler) {
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    form.timer("Timer1").SetInterval(10);
    events.then = [&](const Event& e) {
        if (e.kind == EventKind::Click) form.Close();
        if (e.kind == EventKind::Unload) form.Close();  // closing again while closing does nothing
    };
    driver->Click(form, "Command1");
    EXPECT_EQ(events.log, (Log{"Click Command1", "Unload"}));
    EXPECT_FALSE(form.IsOpen());
    EXPECT_EQ(driver->OpenForms(), 0);
    form.Close();
    driver->Pass(50);  // the stopped timer stays quiet
    EXPECT_EQ(events.log, (Log{"Click Command1", "Unload"}));
}

TEST_F(FormContract, TheLoopEndsWhenTheLastFormClosesAndRunReturnsAtOnceWithoutForms) {
    ORVAK_NEEDS(Need::EventLoop);
    EXPECT_EQ(driver->Run(), 0);  // no form: at once

    Recorder first, second;
    Form& a = driver->Make(kDialog, first);
    Form& b = driver->Make(kVisibleDefault, second);
    driver->Show(a);
    driver->Show(b);
    a.timer("Timer1").SetInterval(10);
    first.then = [&](const Event& e) {
        if (e.kind != EventKind::Timer) return;
        if (b.IsOpen())
            b.Close();
        else
            a.Close();
    };
    EXPECT_EQ(driver->Run(), 0);
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(second.log, (Log{"Unload"}));
    EXPECT_EQ(driver->OpenForms(), 0);
}

TEST_F(FormContract, AFixedDialogClosesOnlyThroughItsButtons) {
    ORVAK_NEEDS(Need::WindowManager);
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    driver->Show(form);
    // The window manager's close (its own close button, Alt+F4, its menu) leaves it open.
    driver->CloseFromWindowManager(form);
    EXPECT_TRUE(form.IsOpen());
    EXPECT_EQ(events.log, Log{});
    form.Close();
    form.Close();
    EXPECT_FALSE(form.IsOpen());
    EXPECT_EQ(events.log, (Log{"Unload"}));

    // An ordinary frame closes on the window manager's request, with its Unload.
    Recorder sizable_events;
    Form& sizable = driver->Make(kSizable, sizable_events);
    driver->Show(sizable);
    driver->CloseFromWindowManager(sizable);
    EXPECT_FALSE(sizable.IsOpen());
    EXPECT_EQ(sizable_events.log, (Log{"Unload"}));
}

TEST_F(FormContract, TheShowWindowCoversTheScreenAndTakesTheBoundsItIsGiven) {
    Recorder events;
    Form& form = driver->Make(kShow, events);
    driver->Show(form);
    const PixelRect screen = driver->Screen();
    EXPECT_EQ(form.ClientWidth(), screen.width);  // maximised on the primary screen
    EXPECT_EQ(form.ClientHeight(), screen.height);

    // Stretched over the whole virtual screen.
    form.SetWindowState(WindowState::Normal);
    form.SetOuterBounds({-100, -20, 1380, 1044});
    form.MakeTopmost();
    driver->Pass(20);
    EXPECT_EQ(driver->Bounds(form), (PixelRect{-100, -20, 1380, 1044}));
    EXPECT_EQ(form.ClientWidth(), 1380);
    EXPECT_EQ(form.ClientHeight(), 1044);
}

TEST_F(FormContract, TilesSideBySideMeetWithoutAGap) {
    ORVAK_NEEDS(Need::Pixels);
    Recorder events;
    Form& form = driver->Make(kShow, events);
    Image& left = form.image("Image1", 0);
    Image& right = form.image("Image1", 1);
    // Where the tiles show their pictures is what counts.
    const Color grey[] = {{128, 128, 128}};
    for (Image* tile : {&left, &right}) {
        tile->SetPixels(1, 1, grey);
        tile->SetVisible(true);
    }
    // Places in fractional pixels, each covering round(left) to round(left + width).
    struct Case {
        double left, top, width, height;
        PixelRect first, second;
    };
    const Case cases[] = {
        {0, 10.4, 33.5, 20.2, {0, 10, 34, 21}, {34, 10, 33, 21}},
        {10.4, 20.6, 30.2, 40.5, {10, 21, 31, 40}, {41, 21, 30, 40}},  // to 40.6, 61.1, 70.8
    };
    for (const Case& c : cases) {
        left.Move(c.left, c.top);
        left.Resize(c.width, c.height);
        right.Move(c.left + c.width, c.top);
        right.Resize(c.width, c.height);
        EXPECT_EQ(driver->Place(form, "Image1", 0), c.first) << c.left;
        EXPECT_EQ(driver->Place(form, "Image1", 1), c.second) << c.left;
    }
    // Moved while it shows, at once.
    right.Move(10.4 + 30.2, 61.1);
    EXPECT_EQ(driver->Place(form, "Image1", 1).top, 61);
}

TEST_F(FormContract, AskingForAnUnknownControlAnotherKindOrAClosedFormsControlAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Recorder events;
    Form& form = driver->Make(kDialog, events);
    // Form::list answers for each of the three list kinds.
    EXPECT_EQ(form.list("List1").Count(), 3);
    EXPECT_EQ(form.list("Combo1").Count(), 3);
    EXPECT_EQ(form.list("Combo2").Count(), 3);
    EXPECT_DEATH(form.button("Nothing"),
                 "form FormTest has no button Nothing: it has no control of that name");
    EXPECT_DEATH(form.label("Command1"),
                 "form FormTest has no label Command1: Command1 is a button");
    EXPECT_DEATH(form.image("Image1", 5),
                 "form FormTest has no image Image1\\(5\\): it has no control of that name");
    EXPECT_DEATH(form.timer("Timer9"),
                 "form FormTest has no timer Timer9: it has no control of that name");
    EXPECT_DEATH(form.list("Option1"),
                 "form FormTest has no list Option1: Option1 is an option button");
    form.Close();
    EXPECT_DEATH(form.label("Title"), "form FormTest has no label Title: it has closed");
}

}  // namespace
}  // namespace orvak::test
