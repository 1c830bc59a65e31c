// What only the Linux toolkit has: Quit, which the program's SIGTERM handling uses, and the
// pointer's display count.
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include "form_support.h"

namespace orvak::qt::test {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::Button, .name = "Command1", .caption = "OK", .width = 1000, .height = 400, .tab_index = 0},
};
// clang-format on
constexpr FormSpec kDialog{.name = "FormDialog",
                           .caption = "A dialog",
                           .client_width = 3000,
                           .client_height = 2000,
                           .controls = kControls};
// Unlike the dialog, this form is sizable, has no controls and leaves its place to the platform,
// so Quit is tried on two kinds of form.
constexpr FormSpec kSizable{.name = "FormSizable",
                            .caption = "A window",
                            .client_width = 3000,
                            .client_height = 2000,
                            .style = FormStyle::Sizable,
                            .placement = FormPlacement::PlatformDefault};

using ToolkitTest = FormTest;

TEST_F(ToolkitTest, QuitClosesEveryFormWithItsUnload) {
    Recorder first, second;
    Form& a = Make(kDialog, first);
    Make(kSizable, second).Show();
    a.Show();
    // Run blocks until the forms are gone, so Quit has to come from a timer that fires inside its
    // loop.
    QTimer::singleShot(10, [&] { toolkit.Quit(); });
    EXPECT_EQ(toolkit.Run(), 0);
    // The whole log is compared, so a second Unload would fail as surely as a missing one.
    EXPECT_EQ(first.log, (Log{"Unload"}));
    EXPECT_EQ(second.log, (Log{"Unload"}));
    EXPECT_TRUE(toolkit.OpenForms().empty());
    // With no form open and no timer pending, Run has to return by itself; otherwise the test
    // would hang here.
    EXPECT_EQ(toolkit.Run(), 0);
}

TEST_F(ToolkitTest, ThePointerIsBlankWhileItsCountIsBelowZero) {
    auto shape = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    };
    toolkit.ShowPointer(false);
    EXPECT_EQ(shape(), Qt::BlankCursor);
    // The count goes from -1 to -2 and back to -1, so one show does not undo two hides.
    toolkit.ShowPointer(false);
    toolkit.ShowPointer(true);
    EXPECT_EQ(shape(), Qt::BlankCursor);
    toolkit.ShowPointer(true);
    // Asks for the override itself, because shape() gives an arrow both for no override and for an
    // arrow set as one.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(toolkit.PointerCount(), 0);
}

}  // namespace
}  // namespace orvak::qt::test
