// The program's pseudo-random generator, re-seeded from the clock where the show asks for it.
#pragma once

#include <cstdint>

namespace orvak {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts the sequence anew from a clock reading (seconds since midnight).
    virtual void Reseed(double clock_seconds) = 0;
    // The next value r, 0 <= r < 1.
    virtual double Next() = 0;
};

// A small, fast generator (xoshiro128**) seeded from the clock reading.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    void Reseed(double clock_seconds) override;
    double Next() override;

private:
    std::uint32_t s_[4];
};

// The index 0 .. n - 1 for a value r with 0 <= r < 1: the integer part of r x n. 0 when n <= 0.
int PickIndex(double r, int n);

}  // namespace orvak
