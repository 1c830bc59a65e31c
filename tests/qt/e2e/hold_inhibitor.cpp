// Holds an inhibitor of the freedesktop screen saver service on the session bus, as a browser
// playing a film does: org.freedesktop.ScreenSaver.Inhibit, then nothing until the process is
// ended (the service lets the inhibitor go with the connection). Says "held COOKIE" once it
// holds it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver",
                                                       "/org/freedesktop/ScreenSaver",
                                                       "org.freedesktop.ScreenSaver", "Inhibit");
    call.setArguments({QStringLiteral("orvak-test"), QStringLiteral("a film")});
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "hold_inhibitor: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    std::printf("held %u\n", reply.arguments().front().toUInt());
    std::fflush(stdout);
    return app.exec();
}
