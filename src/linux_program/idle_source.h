// Where the watcher learns that the session rests: the Wayland compositor's idle protocol
// (ext-idle-notify-v1, or the older org_kde_kwin_idle), GNOME's idle monitor on the session
// bus, or the X server's screen saver extension.
#pragma once

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux_program/desktop_delay.h"

namespace orvak::linux_program {

class IdleSource : public QObject {
    Q_OBJECT
public:
    // What it is, for the log ("ext-idle-notify-v1", ...).
    virtual std::string name() const = 0;
    // A new wait, for the rests to come (called between rests, after resumed()); false when the
    // source could not take it and keeps the old one.
    virtual bool SetWait(std::chrono::milliseconds wait) = 0;
    // A saver of the session's own that shows now, which only this source can see; nullopt
    // when none does.
    virtual std::optional<std::string> OtherSaver() { return std::nullopt; }
    // The delays after which the display server itself blanks the screen (the X server's
    // screen saver and its power saving), for the sources that can ask it.
    virtual std::vector<DesktopDelay> ServerDelays() { return {}; }

signals:
    // The session has had no input for the wait; then the first input after that. A source
    // whose session has gone (the compositor or X server ended) sends gone(), at once. One that
    // sees the display server blank the screen itself sends blanked() as it does.
    void idled();
    void resumed();
    void gone();
    void blanked();
};

// The first source the session offers, in the order above; nullptr with `tried` saying what
// was tried when there is none.
std::unique_ptr<IdleSource> OpenIdleSource(std::chrono::milliseconds wait, std::string& tried);

// Each source alone (nullptr when the session does not offer it).
std::unique_ptr<IdleSource> OpenWaylandIdle(std::chrono::milliseconds wait);
std::unique_ptr<IdleSource> OpenMutterIdle(std::chrono::milliseconds wait);
std::unique_ptr<IdleSource> OpenXIdle(std::chrono::milliseconds wait);

}  // namespace orvak::linux_program
