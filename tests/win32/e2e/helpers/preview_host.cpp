// Plays the desktop's display settings for the preview: makes a window, starts the program
// with "/p <that window>", reports where the program's window sits in it, then destroys the
// window and reports whether the program ended with it.
//
//   preview_host.exe <program> <client width> <client height>
//
// Report lines:
//   host <width> <height>                       the host's client area
//   child <left> <top> <right> <bottom> <child-style 0|1> <title>
//                                               the program's window, in host client pixels
//   no-child running|ended                      none appeared (and the program still runs)
//   ended <exit code> | still-running           after the host window was destroyed
#include <cstdlib>
#include <string>

#include "helper_support.h"

using namespace orvak::test;

namespace {

// The program's window: a direct child of the host (by the window tree; GetParent can name
// another window for a child whose parent entry was set by hand).
HWND ChildOf(HWND host) {
    struct Search {
        HWND host, found;
    } search{host, nullptr};
    EnumChildWindows(
        host,
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (GetAncestor(child, GA_PARENT) != s.host) return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    BinaryReports();
    if (argc != 4) {
        Report("usage: preview_host <program> <client width> <client height>");
        return 2;
    }
    const int width = _wtoi(argv[2]), height = _wtoi(argv[3]);
    HWND host = MakeHostWindow(L"Display Properties", width, height);
    RECT client{};
    GetClientRect(host, &client);
    Report("host %ld %ld", client.right, client.bottom);

    Child program(Quoted(argv[1]) + L" /p " +
                  std::to_wstring(static_cast<long long>(reinterpret_cast<LONG_PTR>(host))));
    if (!program.started()) {
        Report("not-started");
        return 1;
    }
    HWND child = nullptr;
    PumpUntil([&] { return (child = ChildOf(host)) && IsWindowVisible(child); }, 20000);
    if (child) {
        // The program places its window once it has loaded; let it settle there.
        PumpUntil([] { return false; }, 300);
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
        const bool child_style = (GetWindowLongW(child, GWL_STYLE) & WS_CHILD) != 0;
        Report("child %ld %ld %ld %ld %d %s", r.left, r.top, r.right, r.bottom, child_style ? 1 : 0,
               Narrow(WindowText(child)).c_str());
    } else {
        Report("no-child %s", program.running() ? "running" : "ended");
    }

    DestroyWindow(host);
    if (PumpUntil([&] { return !program.running(); }, 15000))
        Report("ended %lu", program.exit_code());
    else
        Report("still-running");
    return 0;
}
