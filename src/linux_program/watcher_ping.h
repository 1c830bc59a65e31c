// The show's side of its line to the watcher that started it (show_process.h): what the watcher
// sends, the show's event loop sends back, so the watcher knows the show still answers.
#pragma once

#include <QSocketNotifier>

#include <memory>

#include "platform/qt/environment.h"
#include "platform/qt/media/unique_fd.h"

namespace orvak::linux_program {

class WatcherPing {
public:
    // Takes the line that ORVAK_WATCHER_FD names, when it is one: a socket whose other end
    // the parent process of this user holds (anything else is left alone, and nothing answers).
    // The variable is taken out of the environment, so that no program this one starts
    // inherits it. Needs the Qt application.
    WatcherPing();
    WatcherPing(const WatcherPing&) = delete;
    WatcherPing& operator=(const WatcherPing&) = delete;

    bool answering() const { return notifier_ != nullptr; }

private:
    void Answer();
    qt::UniqueFd line_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Whether `fd` is a line to the watcher: a SOCK_SEQPACKET socket of the Unix domain whose
// peer is the process `parent` of the user `user`.
bool IsLineFromParent(int fd, pid_t parent, uid_t user);

}  // namespace orvak::linux_program
