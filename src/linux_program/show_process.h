// The show (`program /s`) as the watcher's child process. It gets a line back to the watcher
// (a socket, its descriptor named by ORVAK_WATCHER_FD) on which its event loop answers every
// few seconds (watcher_ping.h): a show that stops answering, stuck in the window system or its
// process stopped, would stay frozen on every monitor, on X with the keyboard grabbed, so it is
// killed. However the watcher ends, the show ends with it.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

#include "platform/qt/media/unique_fd.h"

namespace orvak::linux_program {

// The variable that names the show's end of the line.
inline constexpr const char* kWatcherFdVariable = "ORVAK_WATCHER_FD";

class ShowProcess : public QObject {
    Q_OBJECT
public:
    explicit ShowProcess(std::string program);
    // A show that still runs is ended: SIGTERM, and SIGKILL when it has not gone in 3 s.
    ~ShowProcess() override;
    ShowProcess(const ShowProcess&) = delete;
    ShowProcess& operator=(const ShowProcess&) = delete;

    void Start();
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    // Ends the show as the desktop would (SIGTERM): it closes its windows and its music stops.
    void End();

    // How long a show may leave the watcher unanswered: at its start, while it opens its
    // windows, and once it has answered.
    static constexpr std::chrono::seconds kFirstAnswer{15};
    static constexpr std::chrono::seconds kAnswer{6};

signals:
    // The show's process has ended: `died` when it did not end by itself or at End() (a
    // signal, an exit code other than 0, a show that stopped answering, one that could not
    // start); `how` says which, for the log.
    void ended(bool died, const std::string& how);

private:
    void Ping();
    void Answered();
    void Finished(int code, QProcess::ExitStatus status);

    std::string program_;
    QProcess process_;
    qt::UniqueFd line_;  // the watcher's end
    std::unique_ptr<QSocketNotifier> answers_;
    QTimer ping_;
    std::chrono::steady_clock::time_point asked_;
    bool waiting_ = false;   // a ping has gone out and has no answer yet
    bool answered_ = false;  // the show has answered once
    bool ending_ = false;    // End() was called
    std::string hung_;       // why the watcher killed it, when it did
};

}  // namespace orvak::linux_program
