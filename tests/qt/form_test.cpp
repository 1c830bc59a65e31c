// What only the Linux backend shows of its forms (the contract of platform/form.h, layout.h and
// form_rules.h is the contract suite's, tests/contract): colours, fonts and stacking of the
// widgets, window flags, lists, pictures and the bytes of list items, the show window's input.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include "form_support.h"
#include "contract/form_tables.h"

namespace orvak::qt::test {
namespace {

using namespace orvak::test::tables;

class DialogForm : public FormTest {};
class ShowForm : public FormTest {};

TEST_F(DialogForm, TheFormHasItsCaptionTheProgramsIconAndItsShapesAndHiddenControls) {
    Recorder events;
    Form& form = Make(kDialog, events);
    EXPECT_EQ(Widget(form)->windowTitle(), "A test");
    EXPECT_EQ(Widget(form)->windowIcon().availableSizes(),
              (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}))
        << "the program's icon";
    EXPECT_EQ(W(form, "Shape1")->geometry(), QRect(8, 40, 809, 449));
    EXPECT_TRUE(W(form, "CmdOK")->isHidden());
}

TEST_F(DialogForm, ColoursAndFacesAreTheTables) {
    Recorder events;
    Form& form = Make(kDialog, events);
    EXPECT_EQ(Widget(form)->palette().color(QPalette::Window), QColor(255, 224, 192));
    EXPECT_EQ(W(form, "Title")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // A face colour is drawn as it is, not as the style's paler gradient of it.
    const QImage face = W(form, "Command2")->grab().toImage();
    EXPECT_EQ(QColor(face.pixel(5, face.height() / 2)), QColor(255, 192, 128));
    auto* list = W<QListWidget>(form, "List1");
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(255, 255, 0));
}

TEST_F(DialogForm, TextsUseTheDefaultFaceAtTheirPointSizes) {
    Recorder events;
    Form& form = Make(kDialog, events);
    auto* title = W<QLabel>(form, "Title");
    EXPECT_EQ(title->font().pointSizeF(), 18.0);
    EXPECT_TRUE(title->font().bold());
    EXPECT_TRUE(title->wordWrap());
    EXPECT_EQ(W(form, "Command1")->font().pointSizeF(), 8.25);
    EXPECT_EQ(W(form, "Command1")->font().families().front(), "MS Sans Serif");

    form.label("Title").SetFontSize(10.5);
    EXPECT_EQ(title->font().pointSizeF(), 10.5);
    EXPECT_TRUE(title->font().bold()) << "only the size changes";
}

TEST_F(DialogForm, ControlsDrawnOnTheFormLieBeneathTheOthers) {
    Recorder events;
    Form& form = Make(kLayers, events);
    form.Show();
    // The button lies above the label that comes after it in the table; of the two labels, the
    // later one lies above.
    EXPECT_EQ(Widget(form)->childAt(50, 20), W(form, "Front"));
    EXPECT_EQ(Widget(form)->childAt(150, 20), W(form, "Over"));
}

TEST_F(DialogForm, AListReportsOnlyTheUsersChangesOfItsSelection) {
    Recorder events;
    Form& form = Make(kDialog, events);
    ShowActive(form);
    ListControl& list = form.list("List1");
    auto* view = W<QListWidget>(form, "List1");

    list.SetSelectedIndex(1);
    EXPECT_EQ(list.SelectedIndex(), 1);
    EXPECT_EQ(list.Text(), "two");
    list.SetSelectedIndex(7);  // out of range: no selection
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.AddItem("four");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(3), "four");
    EXPECT_EQ(list.Item(4), "");
    EXPECT_EQ(events.log, Log{});

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualItemRect(view->item(2)).center());
    EXPECT_EQ(list.SelectedIndex(), 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualItemRect(view->item(2)).center());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(list.SelectedIndex(), 1);
    EXPECT_EQ(events.log, (Log{"Click List1", "Click List1"}));

    events.log.clear();
    const QPoint first = view->visualItemRect(view->item(0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first);
    QMouseEvent twice(QEvent::MouseButtonDblClick, first, view->viewport()->mapToGlobal(first),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &twice);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(events.log, (Log{"Click List1", "DblClick List1"}));
    EXPECT_EQ(list.SelectedIndex(), 0);
}

// Of the pixels of a list's entries that are not its black background, the share that shows
// the entries' colour itself.
double ShareInColour(QListWidget* view, QColor colour) {
    const QImage image = view->viewport()->grab().toImage();
    int lit = 0, exact = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 60) continue;
            ++lit;
            exact += c == colour;
        }
    return lit == 0 ? 0.0 : static_cast<double>(exact) / lit;
}

TEST_F(DialogForm, AListShowsItsEntriesInItsOwnColoursAndAScrollBarThatCanBeSeen) {
    Recorder events;
    Form& form = Make(kDialog, events);
    ShowActive(form);
    for (int i = 0; i < 40; ++i) form.list("List1").AddItem("entry number " + std::to_string(i));
    auto* view = W<QListWidget>(form, "List1");
    QTest::qWait(20);
    const QColor yellow(255, 255, 0);
    EXPECT_GT(ShareInColour(view, yellow), 0.9) << "active";
    // Neither another active window nor a disabled list dims the entries.
    Recorder other_events;
    Form& other = Make(kSizable, other_events);
    ShowActive(other);
    ASSERT_FALSE(view->isActiveWindow());
    EXPECT_GT(ShareInColour(view, yellow), 0.9) << "inactive";
    view->setEnabled(false);
    EXPECT_GT(ShareInColour(view, yellow), 0.9) << "disabled";
    view->setEnabled(true);

    // The scroll bar's thumb stands out from the bar beneath it and from the black list.
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QImage image = bar->grab().toImage();
    const int x = image.width() / 2;
    const QColor thumb = image.pixelColor(x, image.height() / 8 + bar->width());
    const QColor groove = image.pixelColor(x, image.height() - bar->width() - 4);
    EXPECT_GT(thumb.lightness(), 100) << thumb.name().toStdString();
    EXPECT_GT(std::abs(thumb.lightness() - groove.lightness()), 10)
        << thumb.name().toStdString() << " on " << groove.name().toStdString();
}

TEST_F(DialogForm, AnImageShowsItsPictureStretchedOverItsBoxUntilCleared) {
    const std::string red = home + "/red.bmp", garbage = home + "/garbage.jpg";
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(red)));
    WriteFile(garbage, "not a picture at all");

    Recorder events;
    Form& form = Make(kDialog, events);
    form.Show();
    Image& image = form.image("Image1", 0);
    QWidget* view = W(form, "Image1(0)");
    const auto at = [&](int x) { return view->grab().toImage().pixelColor(x, view->height() / 2); };
    const int middle = view->width() / 2;
    EXPECT_FALSE(image.HasPicture());
    ASSERT_TRUE(image.LoadPicture(red));
    EXPECT_TRUE(image.HasPicture());  // while it is decoded, off the event loop
    EXPECT_TRUE(WaitFor([&] { return at(middle) == QColor(Qt::red); }));
    EXPECT_EQ(at(middle), QColor(Qt::red));
    EXPECT_FALSE(image.LoadPicture(home + "/missing.jpg"));
    // Not a picture: its header, read off the event loop, refuses it, and its load ends.
    ASSERT_TRUE(image.LoadPicture(garbage));
    EXPECT_TRUE(WaitFor([&] { return events.log.size() == 2; }));
    EXPECT_EQ(events.log, (Log{"PictureDone Image1(0)", "PictureDone Image1(0)"}));
    EXPECT_FALSE(image.LoadPicture(garbage)) << "refused at once from then on";
    EXPECT_EQ(at(middle), QColor(Qt::red));  // what it showed before
    image.ClearPicture();
    EXPECT_FALSE(image.HasPicture());
    EXPECT_EQ(at(middle), QColor(255, 224, 192));  // the form shows through

    // Pixels that the program made: red on the left, blue on the right, over the whole box.
    const Color pixels[] = {{255, 0, 0}, {0, 0, 255}};
    image.SetPixels(2, 1, pixels);
    EXPECT_TRUE(image.HasPicture());
    image.SetPixels(3, 1, pixels);  // too few pixels: nothing changes
    EXPECT_EQ(at(5), QColor(255, 0, 0));
    EXPECT_EQ(at(view->width() - 5), QColor(0, 0, 255));
    image.ClearPicture();
    EXPECT_FALSE(image.HasPicture());
}

// The bytes an item was added with come back from Item and Text, UTF-8 or not; the list
// shows them read as UTF-8, U+FFFD for what is not.
TEST_F(DialogForm, ListsKeepTheBytesOfTheirItems) {
    Recorder events;
    Form& form = Make(kDialog, events);
    const std::string latin1 = "caf\xe9.jpg";
    for (const char* name : {"List1", "Combo1"}) {
        SCOPED_TRACE(name);
        ListControl& list = form.list(name);
        list.AddItem(latin1);
        list.AddItem("ol\xc3\xa9.jpg");
        const int at = list.Count() - 2;
        EXPECT_EQ(list.Item(at), latin1);
        EXPECT_EQ(list.Item(at + 1), "ol\xc3\xa9.jpg");
        list.SetSelectedIndex(at);
        EXPECT_EQ(list.Text(), latin1);
    }
    EXPECT_EQ(W<QListWidget>(form, "List1")->item(3)->text(), QString::fromUtf8("caf\uFFFD.jpg"));
    EXPECT_EQ(W<QComboBox>(form, "Combo1")->itemText(3), QString::fromUtf8("caf\uFFFD.jpg"));
}

// The window manager's close of a fixed dialog and of an ordinary frame:
// FormContract.AFixedDialogClosesOnlyThroughItsButtons (tests/contract).
TEST_F(DialogForm, AFixedDialogHasATitleAndNoButtonsOfTheWindowManager) {
    Recorder events;
    Form& form = Make(kDialog, events);
    ShowActive(form);
    // A title and a fixed border, and no window menu, minimise, maximise or close button.
    const Qt::WindowFlags flags = Widget(form)->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                      Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_FALSE(flags.testFlag(hint)) << std::hex << hint;
    EXPECT_EQ(Widget(form)->minimumSize(), Widget(form)->maximumSize());
    // Refused by the widget as by its window.
    EXPECT_FALSE(Widget(form)->windowHandle()->close());
    EXPECT_FALSE(Widget(form)->close());
    EXPECT_TRUE(Widget(form)->isVisible());

    Recorder sizable_events;
    Form& sizable = Make(kSizable, sizable_events);
    ShowActive(sizable);
    EXPECT_FALSE(Widget(sizable)->windowFlags().testFlag(Qt::CustomizeWindowHint))
        << "the window manager's own buttons";
}

// Covering the screen and taking its bounds:
// FormContract.TheShowWindowCoversTheScreenAndTakesTheBoundsItIsGiven.
TEST_F(ShowForm, TheShowWindowIsBorderlessWithoutATaskbarButtonAndCoversTheScreen) {
    Recorder events;
    Form& form = Make(kShow, events);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.ClientWidth(), screen.width());  // maximised on the primary screen as made
    EXPECT_EQ(form.ClientHeight(), screen.height());
    const Qt::WindowFlags flags = Widget(form)->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::Tool)) << "no taskbar button";
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));

    // Staying above the other programs' windows needs an X server: the offscreen platform has
    // no stacking to look at.
    ShowActive(form);
    form.SetWindowState(WindowState::Normal);
    form.SetOuterBounds({-100, -20, 1380, 1044});
    form.MakeTopmost();
    EXPECT_EQ(Widget(form)->geometry(), QRect(-100, -20, 1380, 1044)) << "no frame around it";
    EXPECT_TRUE(Widget(form)->isVisible());
}

TEST_F(ShowForm, EveryKeyAndMouseActionOverTheWindowOrItsControlsIsTheForms) {
    Recorder events;
    events.moves = true;
    Form& form = Make(kShow, events);
    ShowActive(form);

    QTest::keyClick(Widget(form), Qt::Key_A);
    QTest::keyClick(Widget(form), Qt::Key_Shift);
    EXPECT_EQ(events.log, (Log{"KeyDown", "KeyPress", "KeyDown"}));

    events.log.clear();
    QWidget* tile = W(form, "Image1(0)");
    ASSERT_EQ(tile->geometry(), QRect(100, 50, 100, 100));
    form.image("Image1", 0).SetVisible(true);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 7), tile->mapToGlobal(QPointF(5, 7)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &move);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(W(form, "Label2"), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(Widget(form), Qt::LeftButton, {}, QPoint(400, 20));
    EXPECT_EQ(events.log, (Log{"MouseMove 105,57", "MouseDown Image1(0)", "Click Image1(0)",
                               "MouseDown Label2", "Click Label2", "MouseDown", "Click"}));
}

// EmbeddedInAHostWindowItFollowsTheHostAndUnloadsWhenItGoes needs an X server for the host's
// window: ShowTest.PreviewRunsInsideTheHostWindowAndEndsWithIt (e2e/show_test.cpp) covers it.

}  // namespace
}  // namespace orvak::qt::test
