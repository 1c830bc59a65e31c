/*
 * Talks to the X server through xcb on Qt's own connection: looks up windows and titles, sets
 * window properties and stacking, and watches a window for being covered, resized or destroyed.
 * The public functions fetch the connection first and return early when there is none. Requests
 * that only change something are queued by xcb, so these functions end in a flush, while queries
 * wait for their reply. WindowWatch selects the events it needs, receives them through a native
 * event filter inside Qt's loop, and passes them to its callback.
 */
#include "platform/qt/x11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace orvak::qt::x11 {

namespace {

// Null before the application object exists and on platforms other than X11; callers treat both
// alike.
xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc and leaves them to the caller, so they must go back through
// free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The 0 asks the server to create an atom it does not know yet, so XCB_ATOM_NONE comes back only
// when the request itself fails. Each call waits for one round trip.
xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t window) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The child list lies inside the reply's memory, so it is copied out before the reply is
    // freed. A window that has gone meanwhile gives an empty list.
    return std::vector<xcb_window_t>(children,
                                     children + xcb_query_tree_children_length(tree.get()));
}

// Asks for both title properties of every window at once, then reads the answers.
bool AnyTitled(xcb_connection_t* c, const std::vector<xcb_window_t>& windows,
               std::string_view title, xcb_atom_t net_wm_name, xcb_atom_t utf8) {
    struct Pending {
        xcb_get_property_cookie_t net, plain;
    };
    // Sending all requests before reading an answer costs about one wait in total instead of two
    // for each window.
    std::vector<Pending> pending;
    pending.reserve(windows.size());
    for (xcb_window_t w : windows)
        pending.push_back({xcb_get_property(c, 0, w, net_wm_name, utf8, 0, 1024),
                           xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024)});
    bool found = false;
    for (const Pending& p : pending)
        for (const auto& cookie : {p.net, p.plain}) {
            const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
            // The loop goes on after a match because each cookie still has an answer to collect;
            // unread replies would pile up in the connection. A window destroyed in the meantime
            // gives no reply and is passed over.
            if (!reply || found) continue;
            const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
            const auto length =
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
            if (std::string_view(data, length) == title) found = true;
        }
    return found;
}

// The events this client asks of a window, as it asks them now; nullopt when the window does
// not exist.
std::optional<std::uint32_t> EventMask(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    // `your_event_mask` is this client's own selection, which includes what Qt chose on the same
    // connection; other programs' masks are not in it.
    const Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    if (!reply) return std::nullopt;
    return reply->your_event_mask;
}

// Replaces the client's whole mask for the window. Callers must pass the bits to keep as well, or
// Qt would stop getting its events.
void SetEventMask(xcb_connection_t* c, xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace

// Asks for the events it needs beside those Qt asks for (an event mask is one per client and
// window), hears them in a filter of the event loop, and gives back on its end what it added.
struct WindowWatch::Impl final : QAbstractNativeEventFilter {
    struct Added {
        xcb_window_t window;
        std::uint32_t mask;
    };
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0, root = 0;
    WatchFor what = WatchFor::Cover;
    std::function<void(Heard, Size)> heard;
    std::vector<Added> added;

    // Adds only the missing bits and notes them for the destructor. With a mask of binary 001 and
    // a wish for 101, it sets 101 and records 100. When all bits are there already, nothing is
    // recorded and so nothing is taken away later.
    void Ask(xcb_window_t w, std::uint32_t mask) {
        const auto had = EventMask(c, w);
        if (!had) return;
        if ((*had & mask) == mask) return;
        SetEventMask(c, w, *had | mask);
        added.push_back({w, mask & ~*had});
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event that another client sent with SendEvent; masking it off
        // handles those like the server's own.
        switch (event->response_type & 0x7f) {
            case XCB_VISIBILITY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
                if (what == WatchFor::Cover && e->window == window &&
                    e->state != XCB_VISIBILITY_UNOBSCURED)
                    heard(Heard::Covered, {});
                break;
            }
            case XCB_MAP_NOTIFY: {
                // `event` is the window the selection was made on, `window` the one that was
                // mapped. Requiring the root keeps out windows mapped deeper in the tree, and the
                // program's own mapping does not count as a cover.
                const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                // A window mapped as a child of the root goes on top of its siblings.
                if (what == WatchFor::Cover && e->event == root && e->window != window)
                    heard(Heard::Covered, {});
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                // One event type serves both kinds of watch: for Cover it tells of siblings
                // restacked under the root, for Host of the watched window's own new size.
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                if (what == WatchFor::Cover && e->event == root && e->window != window &&
                    e->above_sibling == window)
                    heard(Heard::Covered, {});  // restacked right above the window
                if (what == WatchFor::Host && e->event == window && e->window == window)
                    heard(Heard::Resized, {e->width, e->height});
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                if (what == WatchFor::Host && e->window == window) heard(Heard::Gone, {});
                break;
            }
            default: break;
        }
        // The event is not consumed, so Qt still handles it.
        return false;
    }
};

WindowWatch::WindowWatch(std::uint32_t window, WatchFor what,
                         std::function<void(Heard, Size)> heard) {
    xcb_connection_t* c = Connection();
    const auto root = RootWindow();
    // Leaves `impl_` empty, which turns the watch into one that hears nothing and has nothing to
    // undo.
    if (!c || !root || window == 0) return;
    impl_ = std::make_unique<Impl>();
    impl_->c = c;
    impl_->window = window;
    impl_->root = *root;
    impl_->what = what;
    impl_->heard = std::move(heard);
    // Visibility is reported on the window itself, but the mapping and restacking of its siblings
    // only on their parent, the root. A Host watch needs just the window's own structure events.
    if (what == WatchFor::Cover) {
        impl_->Ask(window, XCB_EVENT_MASK_VISIBILITY_CHANGE);
        impl_->Ask(*root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    } else {
        impl_->Ask(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    // The last mask change may still sit in xcb's buffer, and no events come for it until the
    // server has it.
    xcb_flush(c);
    qGuiApp->installNativeEventFilter(impl_.get());
}

WindowWatch::~WindowWatch() {
    if (!impl_) return;
    if (qGuiApp) qGuiApp->removeNativeEventFilter(impl_.get());
    // The mask is read afresh, since Qt may have changed it while the watch lived; only the bits
    // this watch added are cleared. A window that no longer exists is skipped.
    for (const Impl::Added& a : impl_->added)
        if (const auto now = EventMask(impl_->c, a.window))
            SetEventMask(impl_->c, a.window, *now & ~a.mask);
    xcb_flush(impl_->c);
}

void SetAboveAndFullScreen(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return;
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t states[] = {Atom(c, "_NET_WM_STATE_ABOVE"),
                                 Atom(c, "_NET_WM_STATE_FULLSCREEN")};
    if (state == XCB_ATOM_NONE) return;
    // Replaces the whole property, so states listed there before are gone. Format 32 with a count
    // of 2 matches the two atoms in the array.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(c);
}

bool Available() { return Connection() != nullptr; }

std::optional<std::uint32_t> RootWindow() {
    xcb_connection_t* c = Connection();
    if (!c) return std::nullopt;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // `rem` counts the screens left in the iterator; at 0 its data must not be read.
    if (it.rem == 0) return std::nullopt;
    return it.data->root;
}

std::optional<Size> WindowSize(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    // With an error pointer given, xcb hands the error over to the caller, who must free it. It
    // stays null on success, and free accepts that.
    std::free(error);
    if (!reply) return std::nullopt;
    return Size{reply->width, reply->height};
}

void Flush() {
    if (xcb_connection_t* c = Connection()) xcb_flush(c);
}

void Raise(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // No sibling is named, so the stacking mode applies against all siblings and puts the window
    // at the top.
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

void AskForFixedFrame(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return;
    const xcb_atom_t hints_atom = Atom(c, "_MOTIF_WM_HINTS");
    if (hints_atom == XCB_ATOM_NONE) return;
    // flags, functions, decorations, input mode, status
    constexpr std::uint32_t kFunctionsGiven = 1, kDecorationsGiven = 2;
    constexpr std::uint32_t kMove = 4;
    constexpr std::uint32_t kBorder = 2, kTitle = 8;
    // The five values come to 3, 4, 10, 0, 0. The first says which of the following fields count,
    // here functions and decorations; the move function alone is listed, so the others are
    // withheld.
    const std::uint32_t hints[5] = {kFunctionsGiven | kDecorationsGiven, kMove, kBorder | kTitle, 0,
                                    0};
    // The hints atom serves both as the property's name and as its type.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, hints_atom, hints_atom, 32, 5, hints);
    xcb_flush(c);
}

bool TopLevelTitleExists(std::string_view title) {
    xcb_connection_t* c = Connection();
    const auto root = RootWindow();
    if (!c || !root) return false;
    const xcb_atom_t net_wm_name = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const std::vector<xcb_window_t> top = Children(c, *root);
    // The root's direct children are tried first; only when none matches is one more tree query
    // made for each of them.
    if (AnyTitled(c, top, title, net_wm_name, utf8)) return true;
    // Under a reparenting window manager the program's window is a child of its frame.
    std::vector<xcb_window_t> framed;
    for (xcb_window_t w : top)
        for (xcb_window_t child : Children(c, w)) framed.push_back(child);
    return AnyTitled(c, framed, title, net_wm_name, utf8);
}

}  // namespace orvak::qt::x11
