// The few X11 requests the backend makes itself, on the connection Qt opened. Every function
// answers "nothing" when the program does not run on X11 (the offscreen platform of tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace orvak::qt::x11 {

struct Size {
    int width = 0, height = 0;
};

bool Available();
// The root window of the first screen.
std::optional<std::uint32_t> RootWindow();
// The size of a window; nullopt when the window does not exist (any error of the request).
std::optional<Size> WindowSize(std::uint32_t window);
// Puts the window on top of its siblings.
void Raise(std::uint32_t window);
// Marks the window as one that stays above the others and covers the screen
// (_NET_WM_STATE_ABOVE, _NET_WM_STATE_FULLSCREEN), for the window manager and the other
// programs to see.
void SetAboveAndFullScreen(std::uint32_t window);

// What a watch hears of its window.
enum class Heard {
    Covered,  // something now lies over the window: it is obscured, or another top-level window
              // was mapped or went above it
    Resized,  // the window (another program's) has a new size
    Gone,     // the window (another program's) was destroyed
};
enum class WatchFor {
    Cover,  // the program's own top-level window
    Host,   // another program's window that the program's window lives in
};

// Tells `heard` on the event loop's thread what the X server reports of `window`, while the
// watch lives. Nothing when the program does not run on X11.
class WindowWatch {
public:
    WindowWatch(std::uint32_t window, WatchFor what, std::function<void(Heard, Size)> heard);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Sends what the program has asked of the X server so far (a window's unmapping, say) now.
void Flush();
// Asks the window manager for a frame that only moves: a title bar and a fixed border, and no
// resizing, minimising, maximising or closing (the window's Motif hints). Some window managers
// keep a close action whatever the hints say.
void AskForFixedFrame(std::uint32_t window);
// True when a child of the root window, or a child of one (a window manager's frame), carries
// exactly this title in _NET_WM_NAME or WM_NAME.
bool TopLevelTitleExists(std::string_view title);

}  // namespace orvak::qt::x11
