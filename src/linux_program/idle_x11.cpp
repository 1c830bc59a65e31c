// The X server's screen saver extension.
#include <sys/socket.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "linux_program/idle_source.h"

// Xlib last: its macros (Status, None, Bool) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

// The X server's idle time (MIT-SCREEN-SAVER), asked when the wait could be over and, once it
// is, every half second until input comes. Video players keep it low while they play. The
// watcher asks for no events: the connection has something to read only when the server has
// gone, which ends the source at once.
class XIdle final : public IdleSource {
public:
    XIdle(Display* display, std::chrono::milliseconds wait)
        : display_(display),
          info_(XScreenSaverAllocInfo()),
          wait_(wait),
          connection_(ConnectionNumber(display), QSocketNotifier::Read) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &XIdle::Check);
        timer_.start(0);
        connect(&connection_, &QSocketNotifier::activated, this, &XIdle::Readable);
    }
    ~XIdle() override {
        XFree(info_);
        XCloseDisplay(display_);
    }
    std::string name() const override { return "MIT-SCREEN-SAVER"; }
    bool SetWait(std::chrono::milliseconds wait) override {
        wait_ = wait;
        if (!idle_) timer_.start(0);
        return true;
    }

    // The server's screen saver (xset s) and its power saving (xset dpms), where they are on.
    std::vector<DesktopDelay> ServerDelays() override {
        std::vector<DesktopDelay> delays;
        int timeout = 0, interval = 0, blanking = 0, exposures = 0;
        XGetScreenSaver(display_, &timeout, &interval, &blanking, &exposures);
        if (timeout > 0)
            delays.push_back({std::chrono::seconds(timeout), "the X server blanks the screen",
                              "the X server's screen saver timeout (xset s SECONDS)"});
        int event_base = 0, error_base = 0;
        CARD16 level = 0;
        BOOL enabled = False;
        if (DPMSQueryExtension(display_, &event_base, &error_base) && DPMSCapable(display_) &&
            DPMSInfo(display_, &level, &enabled) && enabled) {
            CARD16 standby = 0, suspend = 0, off = 0;
            DPMSGetTimeouts(display_, &standby, &suspend, &off);
            int first = 0;
            for (const CARD16 t : {standby, suspend, off})
                if (t > 0 && (first == 0 || t < first)) first = t;
            if (first > 0)
                delays.push_back(
                    {std::chrono::seconds(first), "the X server turns the screen off",
                     "the X server's power saving timeouts (xset dpms STANDBY SUSPEND OFF)"});
        }
        return delays;
    }

    // The X server's own screen saver, and the X screen saver daemon, which says on the root
    // window whether it blanks or locks.
    std::optional<std::string> OtherSaver() override {
        if (XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_) &&
            info_->state == ScreenSaverOn)
            return "the X server's screen saver";
        const Atom status = XInternAtom(display_, "_SCREENSAVER_STATUS", True);
        if (status == None) return std::nullopt;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::string> showing;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), status, 0, 1, False,
                               XA_INTEGER, &type, &format, &count, &after, &data) == Success &&
            data && type == XA_INTEGER && format == 32 && count >= 1) {
            const long state = reinterpret_cast<long*>(data)[0];
            constexpr long kBlank = 0x424c4e4b, kLock = 0x4c4f434b;
            if (state == kBlank || state == kLock) showing = "the X screen saver daemon";
        }
        if (data) XFree(data);
        return showing;
    }

private:
    // The server has closed the connection, or sent what was never asked for.
    void Readable() {
        char byte = 0;
        const ssize_t peeked =
            ::recv(ConnectionNumber(display_), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (peeked > 0) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
            }
            return;
        }
        connection_.setEnabled(false);
        timer_.stop();
        emit gone();
    }

    void Check() {
        if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_)) {
            emit gone();
            return;
        }
        const bool blank = info_->state == ScreenSaverOn;
        if (blank && !blank_) emit blanked();
        blank_ = blank;
        const std::chrono::milliseconds idle(info_->idle);
        if (!idle_ && idle >= wait_) {
            idle_ = true;
            emit idled();
        } else if (idle_ && idle < wait_) {
            idle_ = false;
            emit resumed();
        }
        const auto next = idle_ ? 500ms : std::clamp(wait_ - idle, 100ms, 60000ms);
        timer_.start(next);
    }

    Display* display_;
    XScreenSaverInfo* info_;
    std::chrono::milliseconds wait_;
    QTimer timer_;
    QSocketNotifier connection_;
    bool idle_ = false;
    bool blank_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> OpenXIdle(std::chrono::milliseconds wait) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<XIdle>(display, wait);
}

}  // namespace orvak::linux_program
