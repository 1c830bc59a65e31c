#include "linux_program/show_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <fstream>

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

// The descriptor the show finds its end of the line at.
constexpr int kShowFd = 3;

// Whether the process is stopped (SIGSTOP, SIGTSTP, a debugger), from /proc/PID/stat.
bool Stopped(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return false;
    const char state = text[close + 2];
    return state == 'T' || state == 't';
}

}  // namespace

ShowProcess::ShowProcess(std::string program) : program_(std::move(program)) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&process_, &QProcess::finished, this, &ShowProcess::Finished);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        ping_.stop();
        answers_.reset();
        line_.Reset();
        emit ended(true, "it could not start: " + process_.errorString().toStdString());
    });
    ping_.setInterval(2s);
    connect(&ping_, &QTimer::timeout, this, &ShowProcess::Ping);
}

ShowProcess::~ShowProcess() {
    if (!running()) return;
    process_.disconnect(this);
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(1000);
}

void ShowProcess::Start() {
    waiting_ = answered_ = ending_ = false;
    hung_.clear();
    int fds[2] = {-1, -1};
    const bool line = ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) == 0;
    qt::UniqueFd show_end(line ? fds[1] : -1);
    line_.Reset(line ? fds[0] : -1);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(kWatcherFdVariable);
    if (line) env.insert(kWatcherFdVariable, QString::number(kShowFd));
    process_.setProcessEnvironment(env);
    const int child_end = show_end.get();
    const pid_t watcher = ::getpid();
    // In the child, between fork and exec: only calls that are safe there.
    process_.setChildProcessModifier([child_end, watcher] {
        // The show ends with the watcher, also when it is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != watcher) ::_exit(1);
        if (child_end < 0) return;
        if (child_end == kShowFd)
            ::fcntl(kShowFd, F_SETFD, 0);
        else
            ::dup2(child_end, kShowFd);
    });
    process_.start(QString::fromStdString(program_), {QStringLiteral("/s")});
    show_end.Reset();
    if (!line_) return;
    answers_ = std::make_unique<QSocketNotifier>(line_.get(), QSocketNotifier::Read);
    connect(answers_.get(), &QSocketNotifier::activated, this, &ShowProcess::Answered);
    Ping();
    ping_.start();
}

void ShowProcess::End() {
    if (!running()) return;
    ending_ = true;
    process_.terminate();
}

void ShowProcess::Ping() {
    if (!running() || !line_) return;
    const auto now = std::chrono::steady_clock::now();
    if (waiting_) {
        if (now - asked_ < (answered_ ? kAnswer : kFirstAnswer)) return;
        // The show has not answered in time: it stays frozen on the screen until it is gone.
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - asked_);
        hung_ = Stopped(process_.processId())
                    ? "it stopped answering: its process is stopped"
                    : "it stopped answering: its windows did not answer for " +
                          std::to_string(waited.count()) + " s";
        ping_.stop();
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        return;
    }
    const char byte = 1;
    if (::send(line_.get(), &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL) == 1) {
        waiting_ = true;
        asked_ = now;
    }
}

void ShowProcess::Answered() {
    char buffer[16];
    const ssize_t got = ::recv(line_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
        waiting_ = false;
        answered_ = true;
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        // The show has closed its end: it is on its way out.
        answers_->setEnabled(false);
    }
}

void ShowProcess::Finished(int code, QProcess::ExitStatus status) {
    ping_.stop();
    answers_.reset();
    line_.Reset();
    const std::string how = !hung_.empty()                  ? hung_
                            : status == QProcess::CrashExit ? "it was killed or crashed"
                                                            : "exit code " + std::to_string(code);
    // What the watcher ends is no death, however it went (SIGTERM before the show could catch
    // it ends it too).
    emit ended(!ending_ && (!hung_.empty() || status == QProcess::CrashExit || code != 0), how);
}

}  // namespace orvak::linux_program
