// The X server's screen saver extension.
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "linux_program/idle_source.h"

// Xlib last: its macros (Status, None, Bool) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace orvak::linux_program {

namespace {

using namespace std::chrono_literals;

// The X server's idle time (MIT-SCREEN-SAVER), asked when the wait could be over and, once it
// is, every half second until input comes. Video players keep it low while they play.
class XIdle final : public IdleSource {
public:
    XIdle(Display* display, std::chrono::milliseconds wait)
        : display_(display), info_(XScreenSaverAllocInfo()), wait_(wait) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &XIdle::Check);
        timer_.start(0);
    }
    ~XIdle() override {
        XFree(info_);
        XCloseDisplay(display_);
    }
    std::string name() const override { return "MIT-SCREEN-SAVER"; }

    // The X screen saver daemon says on the root window whether it blanks or locks.
    std::optional<std::string> OtherSaver() override {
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
    void Check() {
        if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_)) {
            emit gone();
            return;
        }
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
    bool idle_ = false;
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
