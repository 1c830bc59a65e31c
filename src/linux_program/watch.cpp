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

#include "linux_program/idle_source.h"
#include "platform/qt/own_file.h"
#include "platform/qt/program_facts.h"
#include "platform/qt/settings_store.h"
#include "linux_program/watch_policy.h"

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLog = "orvak-screensaver --watch: ";

// The program's settings name, as the show reads its own settings: the program file's name
// with ".scr".
std::string SettingsApp(const std::string& program) {
    const std::string stem = std::filesystem::path(program).stem().string();
    return (stem.empty() ? std::string("orvak-screensaver") : stem) + ".scr";
}

// The write end of the pipe that turns SIGTERM and SIGINT into an event of the loop; a signal
// handler can reach nothing else.
std::atomic<int> stop_fd{-1};

void OnStopSignal(int) {
    const int fd = stop_fd.load();
    if (fd < 0) return;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
}

class StopSignals {
public:
    explicit StopSignals(const std::function<void()>& stop) {
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        stop_fd.store(fds_[1]);
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, stop] {
            char buffer[16];
            while (::read(fds_[0], buffer, sizeof buffer) > 0) {}
            stop();
        });
    }
    ~StopSignals() {
        notifier_.reset();
        if (fds_[0] < 0) return;
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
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

// A boolean answer of a D-Bus method or property, nullopt when the service is not there or
// does not answer within a second. Services are never started for this.
std::optional<bool> AskBool(QDBusConnection& bus, const QString& service, const QString& path,
                            const QString& interface, const QString& method,
                            const QList<QVariant>& args = {}) {
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(service).value())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().front();
    if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

// What keeps the show from starting now: an inhibitor of the session (a film or a call), a
// locked or blanked screen, another saver showing.
std::optional<std::string> Blocker(IdleSource& source) {
    QDBusConnection session = QDBusConnection::sessionBus();
    constexpr uint kInhibitIdle = 8;
    if (AskBool(session, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                "org.gnome.SessionManager", "IsInhibited", {QVariant::fromValue(kInhibitIdle)})
            .value_or(false))
        return "the session is inhibited (org.gnome.SessionManager)";
    // KDE Plasma's locker hands the inhibitors of org.freedesktop.ScreenSaver (a film in a
    // browser) to PowerDevil's policy agent, as inhibitors of the screen's settings.
    constexpr uint kChangeScreenSettings = 4;
    if (AskBool(session, "org.kde.Solid.PowerManagement.PolicyAgent",
                "/org/kde/Solid/PowerManagement/PolicyAgent",
                "org.kde.Solid.PowerManagement.PolicyAgent", "HasInhibition",
                {QVariant::fromValue(kChangeScreenSettings)})
            .value_or(false))
        return "the session is inhibited (org.kde.Solid.PowerManagement.PolicyAgent)";
    if (AskBool(session, "org.freedesktop.PowerManagement",
                "/org/freedesktop/PowerManagement/Inhibit",
                "org.freedesktop.PowerManagement.Inhibit", "HasInhibit")
            .value_or(false))
        return "the session is inhibited (org.freedesktop.PowerManagement.Inhibit)";
    struct Saver {
        const char *service, *path, *interface;
    };
    for (const Saver& saver :
         {Saver{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                "org.freedesktop.ScreenSaver"},
          Saver{"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
          Saver{"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver"},
          Saver{"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver"}}) {
        if (AskBool(session, saver.service, saver.path, saver.interface, "GetActive")
                .value_or(false))
            return std::string("the screen is locked or another saver shows (") + saver.service +
                   ")";
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (AskBool(system, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                "org.freedesktop.DBus.Properties", "Get",
                {QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint")})
            .value_or(false))
        return "the session is locked (logind)";
    if (const auto other = source.OtherSaver()) return *other + " shows";
    return std::nullopt;
}

// The watcher at work: the idle source's news through the policy, the show as a child.
class Watcher : public QObject {
public:
    Watcher(std::unique_ptr<IdleSource> source, std::string program,
            std::chrono::milliseconds retry)
        : source_(std::move(source)), program_(std::move(program)) {
        retry_.setInterval(static_cast<int>(retry.count()));
        connect(&retry_, &QTimer::timeout, this, [this] { Act(policy_.Retry(Blocker(*source_))); });
        connect(source_.get(), &IdleSource::idled, this,
                [this] { Act(policy_.Idle(Blocker(*source_))); });
        connect(source_.get(), &IdleSource::resumed, this, [this] {
            retry_.stop();
            policy_.Active();
        });
        connect(source_.get(), &IdleSource::gone, this, [] {
            std::cerr << kLog << "the session has gone\n";
            QCoreApplication::exit(0);
        });
        show_.setProcessChannelMode(QProcess::ForwardedChannels);
        connect(&show_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            std::cerr << kLog << "the show ended"
                      << (status == QProcess::CrashExit ? " (it crashed)"
                                                        : " (" + std::to_string(code) + ")")
                      << "\n";
            policy_.ShowEnded();
        });
        connect(&show_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            std::cerr << kLog << "the show could not start: " << show_.errorString().toStdString()
                      << "\n";
            policy_.ShowEnded();
        });
    }

    ~Watcher() override {
        if (show_.state() == QProcess::NotRunning) return;
        show_.terminate();
        if (!show_.waitForFinished(3000)) show_.kill();
        show_.waitForFinished(1000);
    }

private:
    void Act(WatchPolicy::Action action) {
        switch (action) {
            case WatchPolicy::Action::None: retry_.stop(); break;
            case WatchPolicy::Action::TryLater:
                if (!retry_.isActive())
                    std::cerr << kLog << "not now: " << policy_.blocked_by() << "\n";
                retry_.start();
                break;
            case WatchPolicy::Action::StartShow:
                retry_.stop();
                std::cerr << kLog << "the session rests: the show starts\n";
                show_.start(QString::fromStdString(program_), {QStringLiteral("/s")});
                break;
        }
    }

    std::unique_ptr<IdleSource> source_;
    std::string program_;
    WatchPolicy policy_;
    QTimer retry_;
    QProcess show_;
};

// The lock a running watcher holds, with its pid written in once it watches.
class WatchLock {
public:
    explicit WatchLock(const std::string& path) : fd_(qt::OpenPrivateLock(path)) {}
    bool Take() { return fd_.get() >= 0 && ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0; }
    void WritePid() {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd_.get(), 0) == 0) [[maybe_unused]]
            const auto written = ::pwrite(fd_.get(), pid.data(), pid.size(), 0);
    }

private:
    qt::UniqueFd fd_;
};

bool StopWatcher(const std::string& lock_path) {
    const auto pid = RunningWatcher(lock_path);
    if (!pid) return false;
    if (*pid > 0) ::kill(*pid, SIGTERM);
    for (int i = 0; i < 100 && RunningWatcher(lock_path); ++i) std::this_thread::sleep_for(50ms);
    return true;
}

}  // namespace

AutostartEntry WatchAutostartEntry(const std::string& program) {
    return {"orvak-screensaver-watch",
            "Orvak Screen Saver watcher",
            "Starts the Orvak Screen Saver show when the session rests",
            {program, "--watch"},
            std::string(kWatchMarker)};
}

std::string WatchLockPath(const qt::Environment& env) {
    if (const auto runtime = qt::AbsolutePathVariable(env, "XDG_RUNTIME_DIR"))
        return *runtime + "/orvak-screensaver-watch.lock";
    // Without a runtime folder, a folder of the user's own: a name in a folder that others may
    // write could be made and held by another user, and the watcher would never start.
    const std::string folder = qt::LockFolderWithoutRuntime(env);
    if (folder.empty()) return {};
    return folder + "/watch-" + qt::LockHostName() + ".lock";
}

std::optional<int> RunningWatcher(const std::string& lock_path) {
    const qt::UniqueFd fd = qt::OpenPrivateLock(lock_path);
    if (!fd) return std::nullopt;
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) return std::nullopt;  // nobody holds it
    char text[32] = {};
    const ssize_t n = ::pread(fd.get(), text, sizeof text - 1, 0);
    int pid = 0;
    if (n > 0) pid = std::atoi(text);
    return pid > 0 ? pid : 0;  // 0: it starts, and has no pid written yet
}

int RunWatch(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const qt::Environment env = qt::SystemEnvironment();
    WatchLock lock(WatchLockPath(env));
    if (!lock.Take()) {
        std::cerr << kLog << "a watcher already runs in this session (" << WatchLockPath(env)
                  << ")\n";
        return 1;
    }
    const std::string program = qt::OwnExecutablePath();
    qt::IniSettingsStore store(qt::ConfigHome(env));
    const auto wait = WatchWait(store, SettingsApp(program), env);
    std::string tried;
    auto source = OpenIdleSource(wait, tried);
    if (!source) {
        std::cerr << kLog << tried << "\n";
        return 1;
    }
    std::cerr << kLog << "watching " << source->name() << ", the show after " << wait.count()
              << " s of rest\n";
    lock.WritePid();
    const std::chrono::milliseconds retry = std::clamp<std::chrono::milliseconds>(wait, 1s, 5s);
    Watcher watcher(std::move(source), program, retry);
    StopSignals stop([] { QCoreApplication::exit(0); });
    return app.exec();
}

int EnableWatch(const std::vector<std::string>& args, const qt::Environment& env, std::ostream& out,
                std::ostream& err) {
    std::optional<int> minutes;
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
    qt::IniSettingsStore store(qt::ConfigHome(env));
    const std::string app = SettingsApp(program);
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
    if (written.change != AutostartChange::Written &&
        written.change != AutostartChange::Unchanged) {
        err << "orvak-screensaver: " << written.problem << "\n";
        return 1;
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::minutes>(WatchWait(store, app, env)).count();
    out << "The watcher starts with your session (" << written.path
        << ") and shows the pictures after " << wait << (wait == 1 ? " minute" : " minutes")
        << " of rest.\n";

    // The watcher now, in a session of its own so that it outlives this terminal.
    const std::string lock_path = WatchLockPath(env);
    StopWatcher(lock_path);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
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
        if (::waitpid(child, &status, WNOHANG) == child) {
            err << "orvak-screensaver: the watcher could not start in this session (see above)\n";
            return 1;
        }
        if (RunningWatcher(lock_path).value_or(0) == child) {
            out << "The watcher runs now (process " << child << ").\n";
            return 0;
        }
        std::this_thread::sleep_for(50ms);
    }
    out << "The watcher is starting (process " << child << ").\n";
    return 0;
}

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
    if (StopWatcher(WatchLockPath(env))) out << "The running watcher has stopped.\n";
    return code;
}

}  // namespace orvak::linux_program
