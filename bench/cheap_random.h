// A fixed, cheap generator for the benchmarks: every run draws the same
// numbers, and drawing one costs next to nothing, so a figure measures the
// game and not its source of chance.
#pragma once

#include "ui/contract/platform.h"

#include <cstdint>

namespace zk::bench {

class CheapRandom final : public RandomSource {
public:
    void Randomize() override {}
    double Rnd() override {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t state_ = 1;
};

}  // namespace zk::bench
