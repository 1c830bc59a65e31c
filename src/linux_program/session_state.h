// What the watcher asks the session before a show, and hears from it while one runs: what keeps
// the show from starting now (an inhibitor, a locked or blanked screen, another saver), and the
// desktop locking or blanking the screen, which ends a show that runs.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "linux_program/idle_source.h"

namespace orvak::linux_program {

// What keeps the show from starting now, in words for the log; nullopt when nothing does.
std::optional<std::string> Blocker(IdleSource& source);

// The screen savers and lockers of the desktops on the session bus (KDE Plasma's, GNOME's,
// MATE's, Xfce's), and logind's request to lock the session: locked() when one of them locks
// or blanks the screen.
class ScreenLockWatch : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    ScreenLockWatch();

signals:
    void locked(const QString& by);

private slots:
    void ActiveChanged(bool active);
    void LockRequested();
};

}  // namespace orvak::linux_program
