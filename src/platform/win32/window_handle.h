// The seam's 32-bit window handles and the screen's resolution.
#pragma once

#include "platform/win32/win.h"

#include "platform/types.h"
#include "platform/win32/handles.h"

namespace orvak::win32 {

// Window handles are 32-bit values, sign-extended (as LongToHandle and HandleToLong do).
inline HWND HwndOf(WindowHandle handle) {
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle));
}
inline WindowHandle HandleOf(HWND hwnd) {
    return static_cast<WindowHandle>(reinterpret_cast<LONG_PTR>(hwnd));
}

// 1440 / the screen's dots per inch on one axis (LOGPIXELSX or LOGPIXELSY): 15 at 96.
inline double TwipsPerPixel(int axis) {
    ScreenDc screen;
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), axis) : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

}  // namespace orvak::win32
