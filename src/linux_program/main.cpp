// orvak-screensaver: the Linux program.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QStyleFactory>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/qt/platform.h"
#include "linux_program/platform_choice.h"
#include "linux_program/stall_watch.h"
#include "linux_program/switches.h"
#include "linux_program/watch.h"
#include "startup/program.h"

namespace {

// The write end of the pipe that turns SIGTERM into an event of the loop. A signal handler can
// reach nothing else, so this one value is the process's.
std::atomic<int> wake_fd{-1};

void OnTerminate(int) {
    const int fd = wake_fd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
}

// SIGTERM (the X screen saver daemon's way to end us) and SIGINT close every form properly, so
// the music stops, and end the program.
class TerminationWatch {
public:
    explicit TerminationWatch(orvak::qt::QtPlatform& platform) {
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        wake_fd.store(fds_[1]);
        struct sigaction action {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &platform] {
            char buffer[16];
            while (::read(fds_[0], buffer, sizeof buffer) > 0) {}
            platform.Terminate();
        });
    }
    ~TerminationWatch() {
        notifier_.reset();
        if (fds_[0] < 0) return;
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        wake_fd.store(-1);
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

int main(int argc, char** argv) {
    // The arguments as delivered, before Qt takes out the ones it knows.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The watcher needs no window of its own: the show it starts is a process of its own.
    if (args == std::vector<std::string>{"--watch"})
        return orvak::linux_program::RunWatch(argc, argv);
    // --help, --version and --add-to-xscreensaver need no display and open no window.
    if (const auto answered = orvak::linux_program::AnswerOwnSwitch(
            args, orvak::qt::SystemEnvironment(), std::cout, std::cerr))
        return *answered;
    if (const auto answered = orvak::linux_program::AnswerWithoutDisplay(
            args, orvak::qt::SystemEnvironment(), std::cerr))
        return *answered;
    orvak::linux_program::QtArguments qt_args(
        argc, argv, orvak::linux_program::ChooseQtPlatform(args, orvak::qt::SystemEnvironment()));
    QApplication app(qt_args.argc(), qt_args.argv());
    QApplication::setQuitOnLastWindowClosed(false);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    orvak::qt::QtPlatform platform(args);
    if (!platform.sound())
        std::fputs("orvak-screensaver: no sound device; the program plays no music\n", stderr);
    TerminationWatch termination(platform);
    const auto stall_watch = orvak::linux_program::StallWatch::FromEnvironment();
    orvak::Program program(platform.platform());
    const int code = program.Run();
    if (stall_watch) stall_watch->Write();
    // Every window has closed, each with its unload, and the music has stopped; the settings
    // were written when they were saved. Tearing down the sound device and the toolkit now
    // would only cost time (SDL waits out a sound buffer, Qt reloads the font configuration
    // just to free it), well over a tenth of a second on a busy machine, while the X screen
    // saver daemon expects a program it sends SIGTERM to be gone at once.
    std::fflush(nullptr);
    std::_Exit(code);
}
