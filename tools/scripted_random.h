// A random source fed from a queue: the simulator, the tests and the fuzzer
// decide every number the game draws.
#pragma once

#include "ui/contract/platform.h"

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace zk {

// Draws come from the queue while it lasts, then from a 64-bit Mersenne
// Twister seeded with `seed`. Reseeding (at every reset of the game) keeps
// both the queue and the generator as they are, so a run is repeatable.
class ScriptedRandom final : public RandomSource {
public:
    static constexpr std::uint64_t kDefaultSeed = 20261213;

    explicit ScriptedRandom(std::uint64_t seed = kDefaultSeed) : engine_(seed) {}
    void Randomize() override { ++reseeds_; }
    double Rnd() override;

    void push(double r) { queue_.push_back(r); }
    void seed(std::uint64_t s) { engine_.seed(s); }
    // The numbers drawn since the last call of clearDraws().
    const std::vector<double>& draws() const { return draws_; }
    void clearDraws() { draws_.clear(); }
    // How many times the game asked for a reseed.
    int reseeds() const { return reseeds_; }

private:
    std::deque<double> queue_;
    std::mt19937_64 engine_;
    std::vector<double> draws_;
    int reseeds_ = 0;
};

}  // namespace zk
