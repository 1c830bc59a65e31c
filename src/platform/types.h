// Small value types shared by every facility of the platform.
#pragma once

#include <cstdint>

namespace orvak {

// A native window handle as the screen saver host passes it: an HWND on Windows, an X window
// id on Linux, carried as a signed 32-bit number. 0 means "no window".
using WindowHandle = std::int32_t;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// A rectangle in whole pixels. left and top may be negative (monitors left of or above the
// primary one).
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace orvak
