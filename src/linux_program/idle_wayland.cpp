// The Wayland compositor's idle notifications, through a connection of the watcher's own.
#include <wayland-client.h>

#include <QSocketNotifier>

#include <cstdlib>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "linux_program/idle_source.h"

namespace orvak::linux_program {

namespace {

// Once Start has run, events flow from the socket through notifier_ into libwayland's dispatch,
// which calls the listeners set in Ask, and those emit idled() and resumed(). At most one of
// notification_ and kde_timeout_ is held at a time.
class WaylandIdle final : public IdleSource {
public:
    explicit WaylandIdle(wl_display* display) : display_(display) {}
    ~WaylandIdle() override {
        // The notifier watches the descriptor that wl_display_disconnect closes, so it goes first.
        // The proxies belong to the connection and must be destroyed before it. Each pointer is
        // tested because a Start that failed halfway leaves some of them null.
        notifier_.reset();
        if (notification_) ext_idle_notification_v1_destroy(notification_);
        if (kde_timeout_) org_kde_kwin_idle_timeout_release(kde_timeout_);
        if (notifier_v1_) ext_idle_notifier_v1_destroy(notifier_v1_);
        if (kde_idle_) org_kde_kwin_idle_destroy(kde_idle_);
        if (seat_) wl_seat_destroy(seat_);
        if (registry_) wl_registry_destroy(registry_);
        wl_display_disconnect(display_);
    }

    // The answer holds only after Start has bound the globals; the test matches the one in Ask, so
    // the name is that of the protocol in use.
    std::string name() const override {
        return notifier_v1_ ? "ext-idle-notify-v1" : "org_kde_kwin_idle";
    }

    // Binds the globals and asks for the notification; false when the compositor has neither
    // protocol or no seat.
    bool Start(std::chrono::milliseconds wait) {
        registry_ = wl_display_get_registry(display_);
        // libwayland keeps the pointer to a listener and makes no copy, so the listener must
        // outlive the registry; hence static. Globals that are withdrawn later are ignored.
        static const wl_registry_listener listener{&WaylandIdle::Global,
                                                   [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(registry_, &listener, this);
        // The globals are announced during this roundtrip, so Global has filled the seat and the
        // protocol pointers by the time they are tested.
        if (wl_display_roundtrip(display_) < 0 || !seat_ || (!notifier_v1_ && !kde_idle_))
            return false;
        Ask(wait);
        // Ask only queues its request. This second roundtrip sends it and waits for the
        // compositor, so a refusal shows here as a failed start and not later as gone().
        if (wl_display_roundtrip(display_) < 0) return false;
        notifier_ =
            std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            if (wl_display_dispatch(display_) < 0) {
                // A broken connection stays readable, so a notifier left on would fire over and
                // over and repeat gone().
                notifier_->setEnabled(false);
                emit gone();
                return;
            }
            // Slots called during the dispatch may have queued requests; without this they would
            // wait in the buffer until the next event.
            wl_display_flush(display_);
        });
        return true;
    }

    // A notification for the new wait in place of the old one.
    bool SetWait(std::chrono::milliseconds wait) override {
        // Once its proxy is destroyed, a late event for the old wait is dropped by libwayland, so
        // it cannot be taken for one of the new wait.
        if (notification_) ext_idle_notification_v1_destroy(notification_);
        if (kde_timeout_) org_kde_kwin_idle_timeout_release(kde_timeout_);
        notification_ = nullptr;
        kde_timeout_ = nullptr;
        Ask(wait);
        return wl_display_flush(display_) >= 0;
    }

private:
    // Needs seat_ and one of the two protocol objects; where both are bound, ext-idle-notify-v1
    // wins. The protocols take an unsigned 32-bit count of milliseconds, so five minutes goes out
    // as 300000. The caller must flush or make a roundtrip afterwards.
    void Ask(std::chrono::milliseconds wait) {
        const auto ms = static_cast<uint32_t>(wait.count());
        if (notifier_v1_) {
            notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_v1_, ms, seat_);
            static const ext_idle_notification_v1_listener events{
                [](void* self, ext_idle_notification_v1*) {
                    emit static_cast<WaylandIdle*>(self)->idled();
                },
                [](void* self, ext_idle_notification_v1*) {
                    emit static_cast<WaylandIdle*>(self)->resumed();
                }};
            // The listener is in place before control returns to a dispatch, so the first event
            // cannot be missed.
            ext_idle_notification_v1_add_listener(notification_, &events, this);
        } else {
            kde_timeout_ = org_kde_kwin_idle_get_idle_timeout(kde_idle_, seat_, ms);
            static const org_kde_kwin_idle_timeout_listener events{
                [](void* self, org_kde_kwin_idle_timeout*) {
                    emit static_cast<WaylandIdle*>(self)->idled();
                },
                [](void* self, org_kde_kwin_idle_timeout*) {
                    emit static_cast<WaylandIdle*>(self)->resumed();
                }};
            org_kde_kwin_idle_timeout_add_listener(kde_timeout_, &events, this);
        }
    }

    // Runs once for each global announced, in whatever order the compositor chooses, so both idle
    // protocols may get bound and the choice is left to Ask. Only the first seat is kept; rest is
    // measured on that one.
    static void Global(void* data, wl_registry* registry, uint32_t id, const char* interface,
                       uint32_t) {
        auto* self = static_cast<WaylandIdle*>(data);
        const std::string_view name(interface);
        if (name == wl_seat_interface.name && !self->seat_) {
            self->seat_ =
                static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
        } else if (name == ext_idle_notifier_v1_interface.name && !self->notifier_v1_) {
            self->notifier_v1_ = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, id, &ext_idle_notifier_v1_interface, 1));
        } else if (name == org_kde_kwin_idle_interface.name && !self->kde_idle_) {
            self->kde_idle_ = static_cast<org_kde_kwin_idle*>(
                wl_registry_bind(registry, id, &org_kde_kwin_idle_interface, 1));
        }
    }

    // Owned from construction on: the destructor disconnects it even when Start fails.
    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_v1_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle* kde_idle_ = nullptr;
    org_kde_kwin_idle_timeout* kde_timeout_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<IdleSource> OpenWaylandIdle(std::chrono::milliseconds wait) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // With neither variable set, wl_display_connect would still try its default, wayland-0, so a
    // session that names no Wayland display is turned away first.
    if ((!name || !*name) && !std::getenv("WAYLAND_SOCKET")) return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    auto source = std::make_unique<WaylandIdle>(display);
    // Returning here destroys the source, which releases what was bound and closes the connection.
    if (!source->Start(wait)) return nullptr;
    return source;
}

}  // namespace orvak::linux_program
