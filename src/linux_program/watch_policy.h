// The watcher's rules, apart from where idle comes from and how the show is started: when the
// session has rested for the wait, start the show unless something blocks it (a film playing,
// the screen locked, another saver showing), try again while it rests and is blocked, and
// after a show start again only once the user has been active in between, so that a show that
// ends by itself (or one the desktop's locker ended) is not started again while nobody is
// there. A show that died while the session still rests (killed, crashed, hung, or failed to
// start) is started again at once, a few times in a row at most.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/qt/environment.h"
#include "platform/settings_store.h"

namespace orvak::linux_program {

// The program's settings name, as the show reads its own settings: the program file's name
// with ".scr".
std::string SettingsAppOf(const std::string& program);

// The wait of the watcher: [Watch] Minutes of the program's settings, a whole number from 1 to
// 120, 10 when missing or anything else. ORVAK_WATCH_SECONDS (a whole number of seconds, 1 to
// 7200), when set, takes its place: for tests, which cannot wait minutes.
inline constexpr int kWatchMinutesDefault = 10;
inline constexpr int kWatchMinutesMax = 120;
inline constexpr std::string_view kWatchSection = "Watch";
inline constexpr std::string_view kWatchMinutesKey = "Minutes";
std::optional<int> ParseWatchMinutes(std::string_view text);  // 1..120, else nullopt
std::chrono::seconds WatchWait(SettingsStore& store, std::string_view app,
                               const qt::Environment& env);

class WatchPolicy {
public:
    // GiveUp: the show died once too often in a row; none comes until input.
    enum class Action { None, StartShow, TryLater, GiveUp };
    // How a show's process ended: by itself or by the watcher (input, the screen locked), or
    // not (killed, crashed, hung, an exit code other than 0, not started at all).
    enum class Ending { Ended, Died };
    static constexpr int kRestarts = 3;

    // The session has rested for the wait. `blocked` is what blocks the show now, or nullopt.
    Action Idle(const std::optional<std::string>& blocked);
    // Input after a rest.
    void Active();
    // The time to try again has come (after TryLater).
    Action Retry(const std::optional<std::string>& blocked);
    // The show's process has ended; `blocked` as for Idle, for a show that died.
    Action ShowEnded(Ending ending, const std::optional<std::string>& blocked);

    bool showing() const { return showing_; }
    // The shows that died in a row since the last input or the last show that ended well.
    int deaths() const { return deaths_; }
    // What blocked the last attempt, for the log; empty when nothing did.
    const std::string& blocked_by() const { return blocked_by_; }

private:
    Action Try(const std::optional<std::string>& blocked);
    bool idle_ = false;
    bool showing_ = false;
    bool armed_ = true;  // no show since the last input, or the last one died
    int deaths_ = 0;
    std::string blocked_by_;
};

}  // namespace orvak::linux_program
