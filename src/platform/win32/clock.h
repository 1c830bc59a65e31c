// The wall clock: the local time of day.
#pragma once

#include "platform/clock.h"

namespace orvak::win32 {

class Win32Clock final : public Clock {
public:
    double SecondsSinceMidnight() override;
};

}  // namespace orvak::win32
