/*
 * Reseeds the 64-bit Mersenne Twister from the clock's tick count mixed with two draws of the
 * system entropy source.
 */
#include "game/clock_random.h"

#include <chrono>

namespace zk {

void ClockRandom::Randomize() {
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::random_device entropy;
    // seed_seq takes 32-bit words, so the 64-bit tick count goes in as its low and high halves.
    std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                       entropy(), entropy()};
    engine_.seed(seed);
}

}  // namespace zk
