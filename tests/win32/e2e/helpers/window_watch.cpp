// Starts a program and watches it: reports every top-level window it opens, and how it ends.
// "{hwnd}" in the arguments stands for a window of the watcher's own (an owner to hand over).
//
//   window_watch.exe <seconds to wait> <program> [arguments...]
//
// Report lines:
//   window <class> <title>     each window of the program, once
//   ended <exit code>          it ended within the wait
//   still-running              it did not; it is ended by force
#include <cstdlib>
#include <set>
#include <string>

#include "helper_support.h"

using namespace orvak::test;

namespace {

struct Watch {
    DWORD process;
    std::set<HWND> seen;
};

void ReportNewWindows(Watch& watch) {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& w = *reinterpret_cast<Watch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == w.process && w.seen.insert(window).second)
                Report("window %s %s", Narrow(WindowClass(window)).c_str(),
                       Narrow(WindowText(window)).c_str());
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&watch));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    BinaryReports();
    if (argc < 3) {
        Report("usage: window_watch <seconds> <program> [arguments...]");
        return 2;
    }
    const DWORD limit_ms = static_cast<DWORD>(_wtoi(argv[1])) * 1000u;
    HWND own = nullptr;
    std::wstring command_line = Quoted(argv[2]);
    for (int i = 3; i < argc; ++i) {
        std::wstring argument = argv[i];
        if (const auto at = argument.find(L"{hwnd}"); at != std::wstring::npos) {
            if (!own) own = MakeHostWindow(L"Display Properties", 200, 150);
            argument.replace(
                at, 6, std::to_wstring(static_cast<long long>(reinterpret_cast<LONG_PTR>(own))));
        }
        command_line += L" " + argument;
    }

    Child program(command_line);
    if (!program.started()) {
        Report("not-started");
        return 1;
    }
    Watch watch{program.id(), {}};
    const bool ended = PumpUntil(
        [&] {
            ReportNewWindows(watch);
            return !program.running();
        },
        limit_ms);
    if (ended)
        Report("ended %lu", program.exit_code());
    else
        Report("still-running");
    if (own) DestroyWindow(own);
    return 0;
}
