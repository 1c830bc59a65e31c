// Waits for a shown top-level window with a title and reports where it and its controls lie on
// the screen, as a user sees them.
//
//   window_controls.exe <seconds to wait> <title>
//
// Report lines:
//   window <left> <top> <width> <height>                 the client area
//   control <class> <left> <top> <width> <height> <text>  each child window, in z-order
//   not-found                                            no such window within the wait
#include <cstdlib>
#include <string>

#include "helper_support.h"

using namespace orvak::test;

namespace {

RECT ScreenRect(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    BinaryReports();
    if (argc < 3) {
        Report("usage: window_controls <seconds> <title>");
        return 2;
    }
    const DWORD limit_ms = static_cast<DWORD>(_wtoi(argv[1])) * 1000u;
    HWND window = nullptr;
    PumpUntil(
        [&] {
            window = FindWindowW(nullptr, argv[2]);
            return window && IsWindowVisible(window);
        },
        limit_ms);
    if (!window) {
        Report("not-found");
        return 1;
    }
    const RECT client = ScreenRect(window);
    Report("window %ld %ld %ld %ld", client.left, client.top, client.right - client.left,
           client.bottom - client.top);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        Report("control %s %ld %ld %ld %ld %s", Narrow(WindowClass(child)).c_str(), r.left, r.top,
               r.right - r.left, r.bottom - r.top, Narrow(WindowText(child)).c_str());
    }
    return 0;
}
