// Presses and releases one key (a Linux input key code, default KEY_SPACE) through KWin's
// org_kde_kwin_fake_input, as a user's keyboard would. KWin grants the interface only to a
// program named by Exec= of a desktop file that lists it in X-KDE-Wayland-Interfaces.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fake = nullptr;

void Global(void*, wl_registry* registry, uint32_t id, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, id, &org_kde_kwin_fake_input_interface, 4));
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t key = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : KEY_SPACE;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("kwin_fake_key: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener{Global, [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (!fake) {
        std::fputs("kwin_fake_key: the compositor grants no org_kde_kwin_fake_input v4\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "orvak tests", "a key for a test");
    org_kde_kwin_fake_input_keyboard_key(fake, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(fake, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    const int result = wl_display_roundtrip(display);
    org_kde_kwin_fake_input_destroy(fake);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result < 0 ? 1 : 0;
}
