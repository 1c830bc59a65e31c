// The wall clock.
#pragma once

namespace orvak {

class Clock {
public:
    virtual ~Clock() = default;
    // Local time of day in seconds since midnight, with fractions (at least millisecond
    // resolution): 0 <= value < 86400. It jumps back to 0 at midnight.
    virtual double SecondsSinceMidnight() = 0;
};

}  // namespace orvak
