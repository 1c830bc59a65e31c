// The real program on the Linux backend, in this process.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/platform.h"
#include "startup/program.h"
#include "test_support.h"

namespace orvak::qt::test {
namespace {

using ProgramTest = TempHomeTest;

// Run does not return while the box is up, so the test reaches the box through a timer that fires
// in the program's own event loop.
TEST_F(ProgramTest, AnUnknownSwitchIsReportedInAMessageBoxAndTheProgramEnds) {
    QtPlatform platform(
        {"/x"}, QtPlatform::Options{.env = SystemEnvironment(), .audio = false, .executable = {}});
    Program program(platform.platform());

    // The defaults match no real box, so the checks after Run fail if the timer never found one.
    struct Seen {
        QString text, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
    } seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // A tick before the box is visible finds nothing, and the repeating timer looks again 10
        // ms later.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seen = {box->text(), box->windowTitle(), box->icon(),
                        static_cast<int>(box->buttons().size())};
                // The text is copied first, since closing the box lets Run go on to its end.
                box->accept();
            }
    });
    look.start(10);
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(seen.text, "Unknown command-line arguments: [/x]");
    EXPECT_EQ(seen.caption, "Orvak Screen Saver");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
}

TEST_F(ProgramTest, TerminatingWhileAMessageIsUpEndsTheProgram) {
    QtPlatform platform(
        {"/x"}, QtPlatform::Options{.env = SystemEnvironment(), .audio = false, .executable = {}});
    Program program(platform.platform());
    // Nobody accepts the box here: Terminate alone has to bring Run back, again with 0.
    QTimer::singleShot(20, [&] { platform.Terminate(); });
    EXPECT_EQ(program.Run(), 0);
}

}  // namespace
}  // namespace orvak::qt::test
