/*
 * Joins the idle source, the policy, the screen lock and the show's process. News arrives as Qt
 * signals, goes to the policy together with whatever blocks the show at that moment, and Act
 * carries out the answer. Whatever ends a show, the policy hears of it through the process's ended
 * signal. After each rest the wait is worked out again, and a change goes to the source, the log
 * and the lock file.
 */
#include "linux_program/watcher.h"

#include <QCoreApplication>

#include <algorithm>
#include <iostream>

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLog = "orvak-screensaver --watch: ";

}  // namespace

Watcher::Watcher(std::unique_ptr<IdleSource> source, std::string program,
                 std::function<WaitInEffect(IdleSource&)> wait_now,
                 std::function<void(const std::string&)> said)
    : source_(std::move(source)),
      wait_now_(std::move(wait_now)),
      said_(std::move(said)),
      show_(std::move(program)) {
    // The source watches for the chosen wait; the desktop may want it shorter.
    WaitInEffect wait = wait_now_(*source_);
    // When the source refuses the shorter wait it keeps the chosen one, so the wait is set back
    // and the line tells what is really kept.
    if (wait.shortened() && !source_->SetWait(wait.wait)) wait.wait = wait.chosen;
    TakeWait(wait);
    std::cerr << kLog << "watching " << source_->name() << "; " << line_ << "\n";
    // EnableWatch waits for this line in the lock file as the sign that the watcher is up.
    said_(line_);

    connect(&retry_, &QTimer::timeout, this, [this] { Act(policy_.Retry(Blocker(*source_))); });
    connect(source_.get(), &IdleSource::idled, this,
            [this] { Act(policy_.Idle(Blocker(*source_))); });
    connect(source_.get(), &IdleSource::resumed, this, &Watcher::Resumed);
    // Ends the loop in RunWatch with exit code 0.
    connect(source_.get(), &IdleSource::gone, this, [] {
        std::cerr << kLog << "the session has gone\n";
        QCoreApplication::exit(0);
    });
    connect(source_.get(), &IdleSource::blanked, this,
            [this] { EndShow(source_->name() + ": the display server blanks the screen"); });
    connect(&lock_, &ScreenLockWatch::locked, this,
            [this](const QString& by) { EndShow(by.toStdString() + ": the screen locks"); });
    connect(&show_, &ShowProcess::ended, this, [this](bool died, const std::string& how) {
        std::cerr << kLog << "the show ended (" << how << ")\n";
        // Set before Act, which prints it when the policy gives up.
        last_ending_ = how;
        const auto ending = died ? WatchPolicy::Ending::Died : WatchPolicy::Ending::Ended;
        // Only a show that died can start again at once, so only then is it asked what blocks it.
        Act(policy_.ShowEnded(ending, died ? Blocker(*source_) : std::nullopt));
    });
}

// Keeps wait_ and line_ for Resumed to compare with. A wait of 600 s gives tries 5 s apart, one of
// 2 s gives tries 2 s apart.
void Watcher::TakeWait(const WaitInEffect& wait) {
    wait_ = wait;
    line_ = DescribeWait(wait);
    // A second at least between tries while something blocks the show, five at most.
    retry_.setInterval(std::clamp<std::chrono::milliseconds>(wait.wait, 1s, 5s));
}

void Watcher::Resumed() {
    // The rest is over, so a try still pending has nothing left to start.
    retry_.stop();
    policy_.Active();
    // The settings or the desktop's delays may have changed since: the next rest keeps to them.
    const WaitInEffect now = wait_now_(*source_);
    // The text is compared as well, since the same wait can be described differently.
    if (now.wait == wait_.wait && DescribeWait(now) == line_) return;
    // If the source refuses, the old wait and line stand, and the end of the next rest tries
    // again.
    if (now.wait != wait_.wait && !source_->SetWait(now.wait)) return;
    TakeWait(now);
    std::cerr << kLog << "from now on " << line_ << "\n";
    said_(line_);
}

void Watcher::EndShow(const std::string& why) {
    // Locking and blanking also come with no show up; then there is nothing to end or log.
    if (!show_.running()) return;
    std::cerr << kLog << why << ": the show ends\n";
    show_.End();
}

void Watcher::Act(WatchPolicy::Action action) {
    switch (action) {
        case WatchPolicy::Action::None: retry_.stop(); break;
        case WatchPolicy::Action::TryLater:
            // The timer repeats and stays active between tries, so a long block is logged once and
            // not at every try.
            if (!retry_.isActive())
                std::cerr << kLog << "not now: " << policy_.blocked_by() << "\n";
            retry_.start();
            break;
        case WatchPolicy::Action::StartShow:
            retry_.stop();
            // A death count above 0 here means that this start replaces a show that died.
            std::cerr << kLog
                      << (policy_.deaths() > 0 ? "the session still rests: the show starts again"
                                               : "the session rests: the show starts")
                      << "\n";
            show_.Start();
            break;
        case WatchPolicy::Action::GiveUp:
            retry_.stop();
            std::cerr << kLog << "the show died " << policy_.deaths()
                      << " times in a row (the last time: " << last_ending_
                      << "); no new show until the session has had input\n";
            break;
    }
}

}  // namespace orvak::linux_program
