// Presses and releases one key (a Linux input key code, default KEY_SPACE) through mutter's
// remote desktop service on the session bus, as a user's keyboard would: a session made,
// started, given the key and stopped, all on one connection (the session belongs to it).
// mutter adds the session's virtual keyboard to the seat only at its first key, and clients
// bind it and get its focus after that, so the first key reaches nobody: the key goes twice,
// a second apart, and the session stays a moment after it.
#include <linux/input-event-codes.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";

QDBusMessage Call(QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& method, const QList<QVariant>& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(args);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        std::fprintf(stderr, "mutter_fake_key: %s: %s\n", qPrintable(method),
                     qPrintable(reply.errorMessage()));
    return reply;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const uint key = argc > 1 ? static_cast<uint>(std::atoi(argv[1])) : KEY_SPACE;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage made = Call(bus, "/org/gnome/Mutter/RemoteDesktop",
                                   "org.gnome.Mutter.RemoteDesktop", "CreateSession");
    if (made.type() != QDBusMessage::ReplyMessage || made.arguments().isEmpty()) return 1;
    const QString session = made.arguments().front().value<QDBusObjectPath>().path();
    const QString interface = "org.gnome.Mutter.RemoteDesktop.Session";
    bool ok = Call(bus, session, interface, "Start").type() == QDBusMessage::ReplyMessage;
    using namespace std::chrono_literals;
    for (int time = 0; time < 2; ++time) {
        if (time > 0) std::this_thread::sleep_for(1s);
        for (const bool pressed : {true, false})
            ok = ok && Call(bus, session, interface, "NotifyKeyboardKeycode",
                            {QVariant::fromValue(key), QVariant::fromValue(pressed)})
                               .type() == QDBusMessage::ReplyMessage;
    }
    std::this_thread::sleep_for(300ms);
    Call(bus, session, interface, "Stop");
    return ok ? 0 : 1;
}
