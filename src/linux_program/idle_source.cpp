// GNOME's idle monitor; the order of the sources.
#include "linux_program/idle_source.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

// org.gnome.Mutter.IdleMonitor: an idle watch for the wait, which fires each time the idle
// time passes it, and after it a user-active watch, which fires once at the next input. Both
// belong to the connection that added them, so this one keeps its connection. The monitor is
// the compositor's: when its name leaves the bus, the session has gone.
class MutterIdle final : public IdleSource {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
    static constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
    static constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

    // `compositor_` is built from the member `bus_`, which therefore has to stay declared before
    // it.
    explicit MutterIdle(QDBusConnection bus)
        : bus_(std::move(bus)),
          compositor_(kService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
        connect(&compositor_, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { emit gone(); });
    }
    std::string name() const override { return "org.gnome.Mutter.IdleMonitor"; }

    bool Start(std::chrono::milliseconds wait) {
        // The signal is subscribed to before the watch is added, so that a firing right after
        // AddIdleWatch is not missed. The slot is found by its text at run time: renaming Fired or
        // changing its parameter breaks this without a compile error.
        if (!bus_.connect(kService, kPath, kInterface, "WatchFired", this, SLOT(Fired(uint))))
            return false;
        const auto id = Add("AddIdleWatch", {QVariant::fromValue<qulonglong>(wait.count())});
        if (!id) return false;
        idle_watch_ = *id;
        return true;
    }

    // The new watch is added before the old one is removed, so a failure returns false with the
    // old watch still in force. The calls block without running the event loop, so Fired is not
    // entered between them. A late firing of the old watch no longer matches `idle_watch_` and is
    // ignored.
    bool SetWait(std::chrono::milliseconds wait) override {
        const auto id = Add("AddIdleWatch", {QVariant::fromValue<qulonglong>(wait.count())});
        if (!id) return false;
        QDBusMessage remove =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, "RemoveWatch");
        remove.setArguments({QVariant::fromValue<uint>(idle_watch_)});
        bus_.call(remove, QDBus::Block, 5000);
        idle_watch_ = *id;
        return true;
    }

private slots:
    void Fired(uint id) {
        if (id == idle_watch_) {
            // The active watch is requested before idled() goes out, so input that comes while the
            // receivers are still handling it is already being watched for.
            if (const auto active = Add("AddUserActiveWatch", {})) active_watch_ = *active;
            emit idled();
        } else if (active_watch_ && id == *active_watch_) {
            // This watch fires once, so its id is forgotten here; the next idle firing asks for a
            // new one. The idle watch stays and needs no renewal.
            active_watch_.reset();
            emit resumed();
        }
    }

private:
    // Waits up to 5 seconds for the new watch's id. An error, a timeout or a reply of another type
    // all come back as nullopt.
    std::optional<uint> Add(const char* method, const QList<QVariant>& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(args);
        const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, 5000);
        if (!reply.isValid()) return std::nullopt;
        return reply.value();
    }

    QDBusConnection bus_;
    QDBusServiceWatcher compositor_;
    uint idle_watch_ = 0;
    // Empty while no return of the user is awaited.
    std::optional<uint> active_watch_;
};

}  // namespace

std::unique_ptr<IdleSource> OpenMutterIdle(std::chrono::milliseconds wait) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The name's presence on the bus is checked before a source is made, so a session without this
    // monitor is left at once and the next source can be tried.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(MutterIdle::kService).value())
        return nullptr;
    auto source = std::make_unique<MutterIdle>(bus);
    // A source that fails to start is destroyed here, so callers only get one whose idle watch is
    // in place.
    if (!source->Start(wait)) return nullptr;
    return source;
}

// The first source that opens is used and the later ones are not tried. `tried` is written only
// when all three fail; on success it keeps what the caller had in it.
std::unique_ptr<IdleSource> OpenIdleSource(std::chrono::milliseconds wait, std::string& tried) {
    if (auto source = OpenWaylandIdle(wait)) return source;
    if (auto source = OpenMutterIdle(wait)) return source;
    if (auto source = OpenXIdle(wait)) return source;
    tried =
        "no idle time to watch: neither the Wayland compositor's idle protocol "
        "(ext-idle-notify-v1, org_kde_kwin_idle), nor GNOME's idle monitor on the session bus, "
        "nor an X display with the screen saver extension";
    return nullptr;
}

}  // namespace orvak::linux_program

#include "idle_source.moc"
