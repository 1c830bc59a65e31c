#include "test_support.h"

#include <algorithm>

#include "platform/win32/text.h"

namespace orvak::win32::testing {

int Recorder::Count(EventKind kind, std::string_view control) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Seen& seen) {
        return seen.kind == kind && seen.control == control;
    }));
}

bool PumpUntil(Win32Toolkit& toolkit, const std::function<bool()>& done, int limit_ms) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(limit_ms);
    for (;;) {
        toolkit.ProcessPendingMessages();
        if (done()) return true;
        if (GetTickCount64() >= end) return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void Settle(Win32Toolkit& toolkit) {
    for (int i = 0; i < 5; ++i) {
        toolkit.ProcessPendingMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    toolkit.ProcessPendingMessages();
}

RECT RectIn(HWND window, HWND parent) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring WinePath(const std::string& unix_path) {
    std::wstring path = L"Z:" + Widen(unix_path);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

}  // namespace orvak::win32::testing
