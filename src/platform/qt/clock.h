// The wall clock of the Linux build.
#pragma once

#include "platform/clock.h"

namespace orvak::qt {

// The local time of day.
class LocalClock final : public Clock {
public:
    double SecondsSinceMidnight() override;
};

}  // namespace orvak::qt
