// The desktop's own delays: after how long a rest GNOME, KDE Plasma or the X server blanks,
// locks or turns off the screen by itself, and the watcher's wait that comes before them with
// time left to see the pictures. The watcher only reads them: the desktop's blanking and
// locking come as the desktop has them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/environment.h"

namespace orvak::linux_program {

struct DesktopDelay {
    std::chrono::seconds after{0};  // of rest
    std::string what;               // "GNOME blanks and locks the screen"
    std::string raise;              // the setting that makes it longer, for the user
};

// The desktop of the session: XDG_CURRENT_DESKTOP's names (GNOME, KDE), or without it the
// services the desktop's compositor puts on the session bus (`on_bus`: whether a name is there).
enum class SessionDesktop { Gnome, Plasma, Other };
SessionDesktop FindSessionDesktop(const qt::Environment& env,
                                  const std::function<bool(const char*)>& on_bus);

// GNOME's, through GSettings (as the session's settings backend has them, GSETTINGS_BACKEND
// honoured): org.gnome.desktop.session idle-delay blanks the screen, which
// org.gnome.desktop.screensaver's lock-enabled and lock-delay lock. None where the schemas are
// not installed or the delay is 0 (never).
std::vector<DesktopDelay> ReadGnomeDelays();

// The value of `key` in `group` of a KDE configuration file's text, as KConfig reads it (the
// last of several; blanks around the key and the value, and the [$i]-style flags, left out);
// a nested group is written as its header has it, "AC][DPMSControl".
std::optional<std::string> KConfigValue(std::string_view text, std::string_view group,
                                        std::string_view key);

// Plasma's, from the texts of kscreenlockerrc and powermanagementprofilesrc as KConfig
// cascades them (each list the files' texts, the most important first; nullopt: no file at
// all): the locker's [Daemon] Autolock and Timeout (minutes; true and 5 by default), and
// PowerDevil's screen-off on mains power, [AC][DPMSControl] idleTime (seconds; 600 where
// PowerDevil has written no profiles yet).
std::vector<DesktopDelay> PlasmaDelays(const std::vector<std::string>& kscreenlockerrc,
                                       const std::optional<std::vector<std::string>>& profiles);
// The same from the files of the user (XDG_CONFIG_HOME) and the system (XDG_CONFIG_DIRS).
std::vector<DesktopDelay> ReadPlasmaDelays(const qt::Environment& env);

// The wait in effect: the chosen one, or where a delay of the desktop would cut the show short,
// the latest start that leaves it on screen for most of the time before it: the delay less
// 3 minutes, but at least 2/5 of it (5 minutes give 2), and at least a second.
struct WaitInEffect {
    std::chrono::seconds wait{0};
    std::chrono::seconds chosen{0};
    std::optional<DesktopDelay> first;  // the desktop's shortest delay, when it has any
    bool shortened() const { return wait < chosen; }
};
std::chrono::seconds LatestStartBefore(std::chrono::seconds delay);
WaitInEffect ChooseWait(std::chrono::seconds chosen, const std::vector<DesktopDelay>& delays);

// "the show after 2 minutes of rest, not 10 minutes: GNOME blanks and locks the screen after
// 5 minutes of rest; for a longer show raise Screen Blank in Settings, Power"
std::string DescribeWait(const WaitInEffect& wait);
// "2 minutes", "1 minute", "24 s"
std::string Duration(std::chrono::seconds time);

}  // namespace orvak::linux_program
