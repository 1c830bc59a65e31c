/*
 * Asks the desktop over D-Bus what would hold a show back, and listens for the screen being locked
 * while one runs. Blocker works by blocking calls: it puts one yes-or-no question after another
 * through AskBool, returns at the first yes with the words for it, and turns to the IdleSource
 * last. ScreenLockWatch subscribes to signals in its constructor and passes them on as locked(),
 * so it hears them while its thread runs an event loop. Both go by the same table of savers. A
 * question without an answer counts as no, so a desktop that lacks a service does not hold the
 * show back.
 */
#include "linux_program/session_state.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace orvak::linux_program {

namespace {

struct Saver {
    const char *service, *path, *interface;
};
// Each row serves twice, for the GetActive question in Blocker and for the ActiveChanged signal in
// ScreenLockWatch, so a saver added here must offer both.
constexpr Saver kSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver"},
};

// A boolean answer of a D-Bus method or property, nullopt when the service is not there or
// does not answer within a second. Services are never started for this.
std::optional<bool> AskBool(QDBusConnection& bus, const QString& service, const QString& path,
                            const QString& interface, const QString& method,
                            const QList<QVariant>& args = {}) {
    // The registration is checked first because a call to an activatable name would make the bus
    // start that service. A failed check yields false from value() and ends here too.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(service).value())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().front();
    // Properties.Get wraps its result in a variant, so LockedHint needs unpacking, while GetActive
    // answers with a plain boolean.
    if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // toBool() would also convert other types, a number 1 to true for instance, so anything but a
    // real boolean is treated as no answer.
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

}  // namespace

// An inhibitor of the session (a film or a call), a locked or blanked screen, another saver.
std::optional<std::string> Blocker(IdleSource& source) {
    QDBusConnection session = QDBusConnection::sessionBus();
    // The type matters: D-Bus matches arguments by signature, and a plain int would go out as a
    // signed number where the method takes an unsigned one.
    constexpr uint kInhibitIdle = 8;
    if (AskBool(session, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                "org.gnome.SessionManager", "IsInhibited", {QVariant::fromValue(kInhibitIdle)})
            .value_or(false))
        return "the session is inhibited (org.gnome.SessionManager)";
    // KDE Plasma's locker hands the inhibitors of org.freedesktop.ScreenSaver (a film in a
    // browser) to PowerDevil's policy agent, as inhibitors of the screen's settings.
    constexpr uint kChangeScreenSettings = 4;
    if (AskBool(session, "org.kde.Solid.PowerManagement.PolicyAgent",
                "/org/kde/Solid/PowerManagement/PolicyAgent",
                "org.kde.Solid.PowerManagement.PolicyAgent", "HasInhibition",
                {QVariant::fromValue(kChangeScreenSettings)})
            .value_or(false))
        return "the session is inhibited (org.kde.Solid.PowerManagement.PolicyAgent)";
    if (AskBool(session, "org.freedesktop.PowerManagement",
                "/org/freedesktop/PowerManagement/Inhibit",
                "org.freedesktop.PowerManagement.Inhibit", "HasInhibit")
            .value_or(false))
        return "the session is inhibited (org.freedesktop.PowerManagement.Inhibit)";
    for (const Saver& saver : kSavers) {
        if (AskBool(session, saver.service, saver.path, saver.interface, "GetActive")
                .value_or(false))
            return std::string("the screen is locked or another saver shows (") + saver.service +
                   ")";
    }
    QDBusConnection system = QDBusConnection::systemBus();
    // logind resolves the path "auto" to the caller's session, so no session id has to be looked
    // up for a property read.
    if (AskBool(system, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                "org.freedesktop.DBus.Properties", "Get",
                {QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint")})
            .value_or(false))
        return "the session is locked (logind)";
    if (const auto other = source.OtherSaver()) return *other + " shows";
    return std::nullopt;
}

ScreenLockWatch::ScreenLockWatch() {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        for (const Saver& saver : kSavers)
            session.connect(saver.service, saver.path, saver.interface, "ActiveChanged", this,
                            SLOT(ActiveChanged(bool)));
    }
    // logind asks the session's lockers to lock (loginctl lock-session, a lid closed).
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected() || !system.interface() ||
        !system.interface()->isServiceRegistered("org.freedesktop.login1").value())
        return;
    // Signals carry the real object path of the session, which the "auto" path used in Blocker
    // would not match, so the path is looked up by process id.
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "GetSessionByPID");
    call.setArguments({QVariant::fromValue<uint>(static_cast<uint>(::getpid()))});
    const QDBusReply<QDBusObjectPath> own = system.call(call, QDBus::Block, 1000);
    // A process outside a logind session gets an error here. The savers' signals connected above
    // still work then.
    if (!own.isValid()) return;
    system.connect("org.freedesktop.login1", own.value().path(), "org.freedesktop.login1.Session",
                   "Lock", this, SLOT(LockRequested()));
}

void ScreenLockWatch::ActiveChanged(bool active) {
    // The signal also comes with false, when the saver goes away, and that must not end a show.
    if (!active) return;
    // message() is valid while the slot runs for a D-Bus delivery; a direct call gets the fixed
    // words.
    emit locked(calledFromDBus() ? message().interface() : QStringLiteral("the screen saver"));
}

void ScreenLockWatch::LockRequested() { emit locked(QStringLiteral("logind")); }

}  // namespace orvak::linux_program
