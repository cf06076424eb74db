// The random source of real play: a 64-bit Mersenne Twister, reseeded at
// every reset from the clock mixed with the system's entropy source, giving
// numbers uniform in [0, 1) with 53 random bits each.
#pragma once

#include "ui/contract/platform.h"

#include <random>

namespace zk {

class ClockRandom final : public RandomSource {
public:
    ClockRandom() { Randomize(); }
    void Randomize() override;
    double Rnd() override { return unitInterval(engine_()); }

    // The top 53 bits of a 64-bit draw as a fraction: every result is a
    // multiple of 2^-53 below 1, never 1 itself.
    static constexpr double unitInterval(std::uint64_t bits) {
        return static_cast<double>(bits >> 11) * 0x1.0p-53;
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace zk
