// The floor under the program's exit: a bare Qt window over the whole screen, nothing in it,
// which ends on a key the way the program does (the window hidden, the event loop left, the
// process ended without tearing anything down). The benchmark times it beside the program.
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class BareWindow final : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override {
        hide();
        QCoreApplication::exit(0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool |
                          Qt::X11BypassWindowManagerHint);
    window.setWindowTitle(QStringLiteral("Bare Window"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    window.grabKeyboard();
    const int code = QApplication::exec();
    std::fflush(nullptr);
    std::_Exit(code);
}
