// Helpers for the tests that drive real windows on the Wine display.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/win32/toolkit.h"

namespace orvak::win32::testing {

struct Seen {
    EventKind kind;
    std::string control;
    int index;
    double x, y;
};

// Records the events a form delivers.
class Recorder final : public FormEvents {
public:
    void OnEvent(const Event& event) override {
        if (event.kind == EventKind::MouseMove && !record_moves) return;
        events.push_back({event.kind, std::string(event.control), event.index, event.x, event.y});
        if (on_event) on_event(event);
    }
    int Count(EventKind kind, std::string_view control = {}) const;
    void Clear() { events.clear(); }
    std::vector<Seen> events;
    std::function<void(const Event&)> on_event;
    // The pointer resting over a window that appears moves nothing, yet gives a MouseMove.
    bool record_moves = true;
};

// Handles the toolkit's messages until `done` holds or `limit_ms` has passed (a bound for a
// failing test, not a measure). The result of `done` at the end.
bool PumpUntil(Win32Toolkit& toolkit, const std::function<bool()>& done, int limit_ms = 5000);
// Handles what is waiting, and what that causes, for a moment.
void Settle(Win32Toolkit& toolkit);

// A window's rectangle in the client coordinates of `parent`.
RECT RectIn(HWND window, HWND parent);

// The colour of one pixel of a window (in its client coordinates) as the screen shows it now.
COLORREF PixelOf(HWND window, POINT at);

// A path in the temporary folder, with a name of its own for this process.
std::filesystem::path TempPath(const wchar_t* name);
// Writes a picture file (24-bit BMP) one pixel high: these colours from the left.
void WriteBitmap(const std::filesystem::path& path, const std::vector<COLORREF>& row);

// Z:\... for a path of the Linux file system (Wine's drive Z is the root).
std::wstring WinePath(const std::string& unix_path);

}  // namespace orvak::win32::testing
