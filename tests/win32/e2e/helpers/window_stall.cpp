// Measures how long a window keeps its thread from its messages: for a while, the shown
// top-level window with a title is sent an empty message every 3 ms, and the longest answer is
// reported.
//
//   window_stall.exe <seconds> <title>
//
// Report lines:
//   longest_ms <milliseconds>    the longest answer over the seconds
//   no-window                    no such window within ten seconds
#include <cstdlib>
#include <string>

#include "helper_support.h"
#include "stall_probe.h"

using namespace orvak::test;

int wmain(int argc, wchar_t** argv) {
    BinaryReports();
    if (argc != 3) {
        Report("usage: window_stall <seconds> <title>");
        return 2;
    }
    HWND window = nullptr;
    PumpUntil(
        [&] {
            window = FindWindowW(nullptr, argv[2]);
            return window && IsWindowVisible(window);
        },
        10000);
    if (!window) {
        Report("no-window");
        return 1;
    }
    StallProbe probe(window);
    Sleep(static_cast<DWORD>(_wtoi(argv[1])) * 1000u);
    Report("longest_ms %.1f", probe.Stop());
    return 0;
}
