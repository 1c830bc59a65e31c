/*
 * Expands a clock reading into four state words, steps them for each draw, and scales draws to
 * indexes. The same reading gives the same sequence again.
 */
#include "startup/random.h"

#include <bit>
#include <cstring>

namespace orvak {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// Until Reseed is called with a clock reading, every run draws the same sequence.
ClockSeededRandom::ClockSeededRandom() { Reseed(0.0); }

void ClockSeededRandom::Reseed(double clock_seconds) {
    std::uint64_t x = std::bit_cast<std::uint64_t>(clock_seconds);
    for (int i = 0; i < 4; i += 2) {
        const std::uint64_t v = SplitMix(x);
        s_[i] = static_cast<std::uint32_t>(v);
        s_[i + 1] = static_cast<std::uint32_t>(v >> 32);
    }
    // An all-zero state would stay zero through the steps of Next, which would then return nothing
    // but 0.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

double ClockSeededRandom::Next() {
    const std::uint32_t result = std::rotl(s_[1] * 5u, 7) * 9u;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 11);
    // 24 bits, so that r x n stays below n for every n the program uses.
    return static_cast<double>(result >> 8) / 16777216.0;
}

int PickIndex(double r, int n) {
    if (n <= 0) return 0;
    // With n = 9, r = 0.5 gives 4.5, cut to 4; an r of 1 would give 9, which the clamp below turns
    // into 8.
    int i = static_cast<int>(r * n);
    if (i < 0) i = 0;
    if (i >= n) i = n - 1;
    return i;
}

}  // namespace orvak
