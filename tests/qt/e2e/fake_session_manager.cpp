// Stand-ins for the session's inhibitor services on a test's own session bus: the three
// methods of org.gnome.SessionManager that players and the watcher use (Inhibit, Uninhibit,
// IsInhibited), at /org/gnome/SessionManager, and the three of KDE's power management policy
// agent to which KWin's locker hands the inhibitors of org.freedesktop.ScreenSaver
// (AddInhibition, ReleaseInhibition, HasInhibition). It runs until it is ended.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

#include <cstdio>
#include <map>

class SessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public slots:
    Q_SCRIPTABLE uint Inhibit(const QString&, uint, const QString&, uint flags) {
        inhibitors_[++last_] = flags;
        return last_;
    }
    Q_SCRIPTABLE void Uninhibit(uint cookie) { inhibitors_.erase(cookie); }
    Q_SCRIPTABLE bool IsInhibited(uint flags) {
        for (const auto& [cookie, held] : inhibitors_)
            if (held & flags) return true;
        return false;
    }

private:
    std::map<uint, uint> inhibitors_;
    uint last_ = 0;
};

class PolicyAgent : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.Solid.PowerManagement.PolicyAgent")
public slots:
    Q_SCRIPTABLE uint AddInhibition(uint types, const QString&, const QString&) {
        inhibitions_[++last_] = types;
        return last_;
    }
    Q_SCRIPTABLE void ReleaseInhibition(uint cookie) { inhibitions_.erase(cookie); }
    Q_SCRIPTABLE bool HasInhibition(uint types) {
        for (const auto& [cookie, held] : inhibitions_)
            if (held & types) return true;
        return false;
    }

private:
    std::map<uint, uint> inhibitions_;
    uint last_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    SessionManager manager;
    PolicyAgent agent;
    if (!bus.registerObject("/org/gnome/SessionManager", &manager,
                            QDBusConnection::ExportScriptableSlots) ||
        !bus.registerObject("/org/kde/Solid/PowerManagement/PolicyAgent", &agent,
                            QDBusConnection::ExportScriptableSlots) ||
        !bus.registerService("org.kde.Solid.PowerManagement.PolicyAgent") ||
        !bus.registerService("org.gnome.SessionManager")) {
        std::fputs("fake session manager: cannot take its names on the session bus\n", stderr);
        return 1;
    }
    return app.exec();
}

#include "fake_session_manager.moc"
