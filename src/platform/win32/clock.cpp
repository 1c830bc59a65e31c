#include "platform/win32/clock.h"

#include "platform/win32/win.h"

namespace orvak::win32 {

double Win32Clock::SecondsSinceMidnight() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

}  // namespace orvak::win32
