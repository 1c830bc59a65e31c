// The watcher at work: the idle source's news through the policy, the wait kept ahead of the
// desktop's own blanking and locking, the show as a child process that is ended when the
// desktop locks or blanks the screen and when it stops answering, and started again when it
// died while the session still rests.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "linux_program/desktop_delay.h"
#include "linux_program/idle_source.h"
#include "linux_program/session_state.h"
#include "linux_program/show_process.h"
#include "linux_program/watch_policy.h"

namespace orvak::linux_program {

class Watcher : public QObject {
public:
    // `wait_now`: the wait in effect as the settings and the desktop have it now (asked again
    // after each rest, so that a delay the user raised counts from the next rest on).
    // `said`: where the watcher's line about the wait goes besides standard error (the lock).
    Watcher(std::unique_ptr<IdleSource> source, std::string program,
            std::function<WaitInEffect(IdleSource&)> wait_now,
            std::function<void(const std::string&)> said);

    // What the watcher said of the wait in effect when it began.
    const std::string& first_line() const { return line_; }

private:
    void Act(WatchPolicy::Action action);
    void Resumed();
    void EndShow(const std::string& why);
    void TakeWait(const WaitInEffect& wait);

    std::unique_ptr<IdleSource> source_;
    std::function<WaitInEffect(IdleSource&)> wait_now_;
    std::function<void(const std::string&)> said_;
    WaitInEffect wait_;
    std::string line_;
    std::string last_ending_;
    WatchPolicy policy_;
    QTimer retry_;
    ShowProcess show_;
    ScreenLockWatch lock_;
};

}  // namespace orvak::linux_program
