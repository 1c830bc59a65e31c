// The watcher's rules, apart from where idle comes from and how the show is started: when the
// session has rested for the wait, start the show unless something blocks it (a film playing,
// the screen locked, another saver showing), try again while it rests and is blocked, and
// after a show start again only once the user has been active in between, so that a show that
// ends by itself (or fails to start) is not started again and again while nobody is there.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/qt/environment.h"
#include "platform/settings_store.h"

namespace orvak::linux_program {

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
    enum class Action { None, StartShow, TryLater };

    // The session has rested for the wait. `blocked` is what blocks the show now, or nullopt.
    Action Idle(const std::optional<std::string>& blocked);
    // Input after a rest.
    void Active();
    // The time to try again has come (after TryLater).
    Action Retry(const std::optional<std::string>& blocked);
    // The show's process has ended.
    void ShowEnded();

    bool showing() const { return showing_; }
    // What blocked the last attempt, for the log; empty when nothing did.
    const std::string& blocked_by() const { return blocked_by_; }

private:
    Action Try(const std::optional<std::string>& blocked);
    bool idle_ = false;
    bool showing_ = false;
    bool armed_ = true;  // no show since the last input
    std::string blocked_by_;
};

}  // namespace orvak::linux_program
