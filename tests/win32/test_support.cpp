/*
 * Pumps the toolkit's messages, measures windows, reads pixels and makes files for tests that
 * drive real windows. A test acts on a window, then calls PumpUntil with a condition or Settle
 * without one; the events delivered meanwhile pile up in a Recorder, whose list Count searches.
 * The waits watch the message queue of the calling thread, so they belong on the thread that owns
 * the windows.
 */
#include "test_support.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "platform/win32/text.h"

namespace orvak::win32::testing {

// An empty `control` matches only events that carry an empty name; it is no wildcard.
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
        // Past the limit the condition is asked once more, in case it has just come true.
        if (GetTickCount64() >= end) return done();
        // Wakes at a message or after 20 ms, so a condition that changes without any message is
        // still noticed.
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
    // Treats the RECT as two points; the null window stands for screen coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

COLORREF PixelOf(HWND window, POINT at) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    ReleaseDC(window, dc);
    return colour;
}

std::filesystem::path TempPath(const wchar_t* name) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::filesystem::path(temp) /
           (L"orvak-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name);
}

void WriteBitmap(const std::filesystem::path& path, const std::vector<COLORREF>& row) {
    const auto width = static_cast<std::uint32_t>(row.size());
    // Three pixels take 9 bytes: (9 + 3) / 4 * 4 = 12.
    const std::uint32_t row_bytes = (width * 3 + 3) / 4 * 4;  // rows are padded to 4 bytes
    std::vector<std::uint8_t> file;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    file.push_back('B');
    file.push_back('M');
    put(14 + 40 + row_bytes, 4);  // file size
    put(0, 4);
    put(14 + 40, 4);  // where the pixels start
    put(40, 4);       // BITMAPINFOHEADER
    put(width, 4);
    put(1, 4);   // height: one row
    put(1, 2);   // planes
    put(24, 2);  // bits per pixel
    put(BI_RGB, 4);
    put(row_bytes, 4);
    put(2835, 4);  // 72 dots per inch
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (const COLORREF c : row) {
        // BMP pixels are stored blue first.
        file.push_back(GetBValue(c));
        file.push_back(GetGValue(c));
        file.push_back(GetRValue(c));
    }
    file.resize(14 + 40 + row_bytes, 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

std::wstring WinePath(const std::string& unix_path) {
    std::wstring path = L"Z:" + Widen(unix_path);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

}  // namespace orvak::win32::testing
