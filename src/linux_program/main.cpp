// orvak-screensaver: the Linux program.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStyleFactory>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/platform.h"
#include "linux_program/platform_choice.h"
#include "linux_program/stall_watch.h"
#include "linux_program/switches.h"
#include "linux_program/watch.h"
#include "linux_program/watcher_ping.h"
#include "platform/qt/program_facts.h"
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

// The signals that end the program properly: SIGTERM (the X screen saver daemon's way to end
// us), SIGINT, and SIGHUP (the end of the session).
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Those signals close every form properly, so the music stops, and end the program.
class TerminationWatch {
public:
    explicit TerminationWatch(orvak::qt::QtPlatform& platform) {
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        wake_fd.store(fds_[1]);
        struct sigaction action {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kEndSignals) ::sigaction(signal, &action, nullptr);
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
        for (const int signal : kEndSignals) std::signal(signal, SIG_DFL);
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

// The Qt platform to start on, or, where none can start, what is said instead: 1 then.
std::optional<int> CannotShowAWindow(const std::vector<std::string>& args,
                                     orvak::linux_program::QtStart& start) {
    const orvak::qt::Environment env = orvak::qt::SystemEnvironment();
    if (const auto answered = orvak::linux_program::AnswerWithoutDisplay(args, env, std::cerr))
        return answered;
    const std::vector<std::string> folders = orvak::linux_program::PlatformPluginFolders(
        args, env, orvak::qt::LinuxProgramFacts(args, env, {}).ProgramFolder());
    start = orvak::linux_program::PlanQtStart(args, env, [&](const std::string& name) {
        return orvak::linux_program::CheckQtPlatform(name, env, folders);
    });
    if (start.problem.empty()) return std::nullopt;
    return orvak::linux_program::AnswerWithoutWindow(args, env, start.problem, std::cerr);
}

// --enable-watch-window, the menu entry's: --enable-watch, and what it did in a window too.
int EnableWatchInWindow(int argc, char** argv) {
    std::ostringstream out, err;
    const int code = orvak::linux_program::EnableWatch({"--enable-watch"},
                                                       orvak::qt::SystemEnvironment(), out, err);
    const std::string said = out.str() + err.str();
    std::cout << out.str() << std::flush;
    std::cerr << err.str() << std::flush;
    orvak::linux_program::QtStart start;
    if (CannotShowAWindow({}, start)) return code;
    orvak::linux_program::QtArguments qt_args(argc, argv, start.platform);
    std::optional<QApplication> app;
    {
        orvak::linux_program::QtStartGuard guard;
        app.emplace(qt_args.argc(), qt_args.argv());
    }
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QMessageBox box(code == 0 ? QMessageBox::Information : QMessageBox::Warning,
                    QStringLiteral("Orvak Screen Saver"), QString::fromStdString(said),
                    QMessageBox::Ok);
    box.exec();
    return code;
}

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
    if (args == std::vector<std::string>{"--enable-watch-window"})
        return EnableWatchInWindow(argc, argv);
    // Qt aborts when its platform cannot start: what cannot start is said first.
    orvak::linux_program::QtStart start;
    if (const auto answered = CannotShowAWindow(args, start)) return *answered;
    orvak::linux_program::QtArguments qt_args(argc, argv, start.platform);
    std::optional<QApplication> application;
    {
        orvak::linux_program::QtStartGuard guard;
        application.emplace(qt_args.argc(), qt_args.argv());
    }
    QApplication::setQuitOnLastWindowClosed(false);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    orvak::qt::QtPlatform platform(args);
    if (!platform.sound())
        std::fputs("orvak-screensaver: no sound device; the program plays no music\n", stderr);
    TerminationWatch termination(platform);
    // Started by the watcher: its event loop answers the watcher's pings.
    const orvak::linux_program::WatcherPing ping;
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
