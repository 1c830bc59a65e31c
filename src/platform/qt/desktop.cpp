#include "platform/qt/desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <cmath>
#include <cstdlib>

#include "platform/qt/text.h"
#include "platform/qt/toolkit.h"
#include "platform/qt/x11.h"

namespace orvak::qt {

int QtDesktop::MonitorCount() { return static_cast<int>(QGuiApplication::screens().size()); }

PixelRect QtDesktop::VirtualScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect r = screen->virtualGeometry();
    const double ratio = screen->devicePixelRatio();
    const auto real = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    return PixelRect{real(r.left()), real(r.top()), real(r.width()), real(r.height())};
}

double QtDesktop::TwipsPerPixelX() { return toolkit_.TwipsPerPixelX(); }
double QtDesktop::TwipsPerPixelY() { return toolkit_.TwipsPerPixelY(); }

std::optional<PixelRect> QtDesktop::ClientRectOf(WindowHandle window) {
    const auto size = x11::WindowSize(static_cast<std::uint32_t>(window));
    if (!size) return std::nullopt;
    return PixelRect{0, 0, size->width, size->height};
}

bool QtDesktop::TopLevelWindowExists(std::string_view title) {
    if (x11::Available()) return x11::TopLevelTitleExists(title);
    // Without X only the program's own windows can be seen.
    const QString wanted = ToQ(title);
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == wanted) return true;
    return false;
}

void QtDesktop::ShowPointer(bool show) { toolkit_.ShowPointer(show); }

void QtDesktop::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    const QMessageBox::Icon qicon = icon == MessageIcon::Critical      ? QMessageBox::Critical
                                    : icon == MessageIcon::Information ? QMessageBox::Information
                                                                       : QMessageBox::NoIcon;
    QMessageBox box(qicon, ToQ(caption), ToQ(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QtToolkit::ModalScope modal(toolkit_);
    box.exec();
}

bool QtDesktop::StartProgram(std::string_view path) {
    if (path.empty()) return false;
    return QProcess::startDetached(ToQ(path), {});
}

bool QtDesktop::FileExists(std::string_view path) {
    const QFileInfo info(ToQ(path));
    return info.exists() && !info.isDir();
}

void QtDesktop::OpenAddress(std::string_view address, WindowHandle) {
    QDesktopServices::openUrl(QUrl::fromUserInput(ToQ(address)));
}

void QtDesktop::EndProcessNow() { std::_Exit(0); }

}  // namespace orvak::qt
