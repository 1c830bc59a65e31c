/*
 * Runs the watcher process and switches it on and off from the command line. RunWatch takes the
 * session's lock, opens an idle source, hands both to a Watcher through callbacks and stays in the
 * Qt loop until something calls exit. EnableWatch saves the minutes, writes the autostart entry,
 * stops the old watcher and forks a new one; DisableWatch removes the entry and stops the watcher.
 * The processes share no memory: the commands learn who runs, and whether it is ready, from the
 * lock file alone.
 */
#include "linux_program/watch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "linux_program/desktop_delay.h"
#include "linux_program/idle_source.h"
#include "linux_program/watch_lock.h"
#include "linux_program/watch_policy.h"
#include "linux_program/watcher.h"
#include "platform/qt/program_facts.h"
#include "platform/qt/settings_store.h"

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLog = "orvak-screensaver --watch: ";

// The signals that end the watcher, with its show: SIGTERM, SIGINT, and SIGHUP, which the end
// of a session sends.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe that turns those signals into an event of the loop; a signal
// handler can reach nothing else.
std::atomic<int> stop_fd{-1};

// Runs in signal context, so it does no more than load an atomic and call write. The byte's value
// means nothing, its arrival wakes the notifier. The result is dropped because a full pipe already
// holds bytes that will wake the loop.
void OnStopSignal(int) {
    const int fd = stop_fd.load();
    if (fd < 0) return;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
}

// Needs a QCoreApplication before it, since a socket notifier works through the event loop, and
// only one may live at a time, as all share stop_fd.
class StopSignals {
public:
    explicit StopSignals(const std::function<void()>& stop) {
        // Non-blocking at both ends: the handler must not hang on a full pipe, and the drain below
        // must end once the pipe is empty. If no pipe can be had, the signals keep their default
        // action.
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        // Stored before the handlers are installed, so that the first signal already finds the
        // write end.
        stop_fd.store(fds_[1]);
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, stop] {
            char buffer[16];
            // Empties the pipe, or the notifier would fire again at once; several signals that
            // came together make one stop.
            while (::read(fds_[0], buffer, sizeof buffer) > 0) {}
            stop();
        });
    }
    ~StopSignals() {
        // The order matters: the notifier goes while its descriptor is still open, then the
        // handlers, then stop_fd, and the close comes last, so that no late signal writes to a
        // closed or reused descriptor.
        notifier_.reset();
        if (fds_[0] < 0) return;
        for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
        stop_fd.store(-1);
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Returns whether a watcher held the lock when asked. A pid of 0 gets no signal, because kill(0,
// ...) would reach the caller's whole process group.
bool StopWatcher(const std::string& lock_path) {
    const auto running = RunningWatcher(lock_path);
    if (!running) return false;
    if (running->pid > 0) ::kill(running->pid, SIGTERM);
    // Waits for the lock to come free, for 100 times 50 ms, about 5 seconds, at most.
    for (int i = 0; i < 100 && RunningWatcher(lock_path); ++i) std::this_thread::sleep_for(50ms);
    return true;
}

// The wait in effect now: the settings' (or the tests'), kept ahead of the delays of the
// session's desktop and of the display server the source watches.
WaitInEffect WaitNow(const qt::Environment& env, const std::string& app, IdleSource& source) {
    qt::IniSettingsStore store(qt::ConfigHome(env));
    const std::chrono::seconds chosen = WatchWait(store, app, env);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the answer is false, and the null interface is not touched.
    const auto on_bus = [&bus](const char* name) {
        return bus.isConnected() && bus.interface() &&
               bus.interface()->isServiceRegistered(QString::fromLatin1(name)).value();
    };
    // The display server's delays count on every desktop; those of GNOME or Plasma are added to
    // them.
    std::vector<DesktopDelay> delays = source.ServerDelays();
    switch (FindSessionDesktop(env, on_bus)) {
        case SessionDesktop::Gnome:
            for (DesktopDelay& d : ReadGnomeDelays()) delays.push_back(std::move(d));
            break;
        case SessionDesktop::Plasma:
            for (DesktopDelay& d : ReadPlasmaDelays(env)) delays.push_back(std::move(d));
            break;
        case SessionDesktop::Other: break;
    }
    return ChooseWait(chosen, delays);
}

}  // namespace

// EnableWatch and DisableWatch both build the entry here, so that the name and marker a removal
// looks for are those that were written. DisableWatch needs only these two and passes an empty
// program.
AutostartEntry WatchAutostartEntry(const std::string& program) {
    return {"orvak-screensaver-watch",
            "Orvak Screen Saver watcher",
            "Starts the Orvak Screen Saver show when the session rests",
            {program, "--watch"},
            std::string(kWatchMarker)};
}

int RunWatch(int argc, char** argv) {
    // A write to a pipe whose reader has gone then fails with EPIPE instead of killing the
    // watcher.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const qt::Environment env = qt::SystemEnvironment();
    const WatchLockPlace place = FindWatchLock(env);
    if (place.path.empty()) {
        std::cerr << kLog << place.problem << "\n";
        return 1;
    }
    if (!place.note.empty())
        std::cerr << kLog << place.note << ": the lock is " << place.path << "\n";
    // Declared before the watcher, so destroyed after it: the callback below may hold a reference
    // to it, and the lock stays held until the watcher is gone.
    WatchLock lock(place.path);
    switch (lock.Take()) {
        case WatchLock::Taken::Yes: break;
        case WatchLock::Taken::Held: {
            // The holder may have left or not yet written its pid by now; the message then goes
            // without the process number.
            const auto running = RunningWatcher(place.path);
            std::cerr << kLog << "a watcher already runs in this session ("
                      << (running && running->pid > 0
                              ? "process " + std::to_string(running->pid) + ", "
                              : std::string())
                      << place.path << ")\n";
            return 1;
        }
        // Take leaves the cause in errno, whether the open or the flock failed.
        case WatchLock::Taken::Unusable:
            std::cerr << kLog << "cannot use the lock " << place.path << ": "
                      << std::strerror(errno) << "\n";
            return 1;
    }
    const std::string program = qt::OwnExecutablePath();
    const std::string settings_app = SettingsAppOf(program);
    qt::IniSettingsStore store(qt::ConfigHome(env));
    // The source opens with the user's own wait; the Watcher's constructor then asks WaitNow and
    // shortens it where the desktop's delays call for that.
    const auto chosen = WatchWait(store, settings_app, env);
    std::string tried;
    auto source = OpenIdleSource(chosen, tried);
    if (!source) {
        std::cerr << kLog << tried << "\n";
        return 1;
    }
    // SIGHUP (the session's end) as SIGTERM: the watcher goes, and its show with it.
    StopSignals stop([] { QCoreApplication::exit(0); });
    Watcher watcher(
        std::move(source), program,
        [env, settings_app](IdleSource& s) { return WaitNow(env, settings_app, s); },
        [&lock](const std::string& said) { lock.Write(said); });
    return app.exec();
}

// Returns 2 for bad minutes, 1 for other failures and 0 once the watcher runs or is still
// starting. The running watcher is stopped only after the entry is in place, so an earlier failure
// leaves it at work.
int EnableWatch(const std::vector<std::string>& args, const qt::Environment& env, std::ostream& out,
                std::ostream& err) {
    std::optional<int> minutes;
    // For `--enable-watch 15`, args[1] is "15"; "0" and "121" are refused. Without a number the
    // saved wait stays as it is.
    if (args.size() == 2) {
        minutes = ParseWatchMinutes(args[1]);
        if (!minutes) {
            err << "orvak-screensaver: the minutes of --enable-watch are a whole number from 1 "
                   "to "
                << kWatchMinutesMax << ", not \"" << args[1] << "\"\n";
            return 2;
        }
    }
    const std::string program = qt::OwnExecutablePath();
    if (program.empty()) {
        err << "orvak-screensaver: cannot tell where the program is\n";
        return 1;
    }
    const WatchLockPlace place = FindWatchLock(env);
    if (place.path.empty()) {
        err << "orvak-screensaver: " << place.problem << "\n";
        return 1;
    }
    qt::IniSettingsStore store(qt::ConfigHome(env));
    const std::string app = SettingsAppOf(program);
    // Saved before the watcher starts, since the new process reads its wait from these settings.
    if (minutes && !store.Write(app, kWatchSection, kWatchMinutesKey, std::to_string(*minutes))) {
        err << "orvak-screensaver: cannot save the wait in " << store.FileOf(app) << "\n";
        return 1;
    }
    const std::string folder = UserAutostartFolder(env);
    if (folder.empty()) {
        err << "orvak-screensaver: no home folder, so no autostart entry for the watcher\n";
        return 1;
    }
    const AutostartEntry entry = WatchAutostartEntry(program);
    const AutostartResult written = WriteAutostart(folder, entry);
    if (written.change == AutostartChange::NotOurs) {
        err << "orvak-screensaver: " << written.path << " is not the one --enable-watch writes; "
            << "it is left as it is\n";
        return 1;
    }
    // Unchanged is a success too: a second --enable-watch goes on and restarts the watcher, which
    // then takes up new minutes.
    if (written.change != AutostartChange::Written &&
        written.change != AutostartChange::Unchanged) {
        err << "orvak-screensaver: " << written.problem << "\n";
        return 1;
    }
    out << "The watcher starts with your session (" << written.path << "); the wait you chose is "
        << Duration(WatchWait(store, app, env)) << " of rest.\n";

    // The watcher now, in a session of its own so that it outlives this terminal.
    const std::string& lock_path = place.path;
    // The old watcher has to release the lock first, or the new one would find it held and exit
    // with 1.
    StopWatcher(lock_path);
    const pid_t child = ::fork();
    // The child leaves with _exit when execl fails, so that it does not flush stream buffers or
    // run exit handlers copied from the parent. The loop below then sees it end.
    if (child == 0) {
        ::setsid();
        // Only standard input is replaced. The child keeps standard error, so its own message
        // shows above the parent's "see above".
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        ::execl(program.c_str(), program.c_str(), "--watch", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0) {
        err << "orvak-screensaver: cannot start the watcher now; it starts with your next "
               "session\n";
        return 1;
    }
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        // With WNOHANG this returns 0 while the child runs; an end this early, whatever its exit
        // code, counts as a failed start.
        if (::waitpid(child, &status, WNOHANG) == child) {
            err << "orvak-screensaver: the watcher could not start in this session (see above)\n";
            return 1;
        }
        // It writes its pid and the wait in effect once it watches.
        if (const auto running = RunningWatcher(lock_path);
            running && running->pid == child && !running->said.empty()) {
            out << "The watcher runs now (process " << child << "): " << running->said << ".\n";
            return 0;
        }
        std::this_thread::sleep_for(50ms);
    }
    // After about 5 seconds without a report the child is still alive, so this is no failure.
    out << "The watcher is starting (process " << child << ").\n";
    return 0;
}

// The entry goes first, but a failed removal does not keep the watcher from being stopped; it only
// makes the exit code 1. A missing entry counts as success.
int DisableWatch(const qt::Environment& env, std::ostream& out, std::ostream& err) {
    const std::string folder = UserAutostartFolder(env);
    const AutostartEntry entry = WatchAutostartEntry({});
    const std::string file = folder + "/" + entry.name + ".desktop";
    int code = 0;
    switch (RemoveAutostart(folder, entry.name, entry.marker).change) {
        case AutostartChange::Removed: out << "Removed " << file << ".\n"; break;
        case AutostartChange::Absent: out << "There was no " << file << ".\n"; break;
        case AutostartChange::NotOurs:
            err << "orvak-screensaver: " << file << " is not the one --enable-watch wrote; "
                << "it is left as it is\n";
            code = 1;
            break;
        default:
            err << "orvak-screensaver: cannot remove " << file << "\n";
            code = 1;
            break;
    }
    // When there is no place for a lock the path is empty, and RunningWatcher takes that as nobody
    // running.
    if (StopWatcher(FindWatchLock(env).path)) out << "The running watcher has stopped.\n";
    return code;
}

}  // namespace orvak::linux_program
