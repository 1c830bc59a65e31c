#include "platform/qt/x11.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace orvak::qt::x11 {

namespace {

xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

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
    return std::vector<xcb_window_t>(children,
                                     children + xcb_query_tree_children_length(tree.get()));
}

// Asks for both title properties of every window at once, then reads the answers.
bool AnyTitled(xcb_connection_t* c, const std::vector<xcb_window_t>& windows,
               std::string_view title, xcb_atom_t net_wm_name, xcb_atom_t utf8) {
    struct Pending {
        xcb_get_property_cookie_t net, plain;
    };
    std::vector<Pending> pending;
    pending.reserve(windows.size());
    for (xcb_window_t w : windows)
        pending.push_back({xcb_get_property(c, 0, w, net_wm_name, utf8, 0, 1024),
                           xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024)});
    bool found = false;
    for (const Pending& p : pending)
        for (const auto& cookie : {p.net, p.plain}) {
            const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
            if (!reply || found) continue;
            const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
            const auto length =
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
            if (std::string_view(data, length) == title) found = true;
        }
    return found;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

std::optional<std::uint32_t> RootWindow() {
    xcb_connection_t* c = Connection();
    if (!c) return std::nullopt;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (it.rem == 0) return std::nullopt;
    return it.data->root;
}

std::optional<Size> WindowSize(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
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
    const std::uint32_t hints[5] = {kFunctionsGiven | kDecorationsGiven, kMove, kBorder | kTitle, 0,
                                    0};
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
    if (AnyTitled(c, top, title, net_wm_name, utf8)) return true;
    // Under a reparenting window manager the program's window is a child of its frame.
    std::vector<xcb_window_t> framed;
    for (xcb_window_t w : top)
        for (xcb_window_t child : Children(c, w)) framed.push_back(child);
    return AnyTitled(c, framed, title, net_wm_name, utf8);
}

}  // namespace orvak::qt::x11
