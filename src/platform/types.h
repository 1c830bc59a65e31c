// Small value types shared by every facility of the platform.
#pragma once

#include <cstdint>
#include <stdexcept>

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

// A failure of the platform that a backend cannot turn into a result: a control that cannot be
// read or changed, a folder listing that fails half way. Any operation of a form or a control
// may throw it; the program passes over the step that met it. A programming error (an unknown
// control, the wrong kind) is none: the backends abort on those.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvak
