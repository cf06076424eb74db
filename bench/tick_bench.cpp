// The cost of one tick of game logic, with the window taken out: five balls
// in flight in every stage of their road and a spin running, writing the
// scene that a front end would then read.
#include "bench/cheap_random.h"
#include "game/form1.h"

#include <benchmark/benchmark.h>

namespace {

// Runs a batch of ticks from the same busy moment, restoring the state
// between batches so every measured tick has all five balls in the air and
// the reels turning. A batch of 16 stays well inside one spin (67 ticks)
// and one flight; the restore is a copy of a few hundred bytes.
void BM_Timer1_Timer(benchmark::State& state) {
    zk::Platform ui;
    zk::bench::CheapRandom random;
    zk::Form1 game(ui, random);
    game.Form_Load();
    std::int16_t key = 65;
    game.Form_KeyDown(key, 0);
    // Ball 0 in the lane, 1 on the left bevel, 2 on the top rail, 3 on the
    // right bevel, 4 falling through the pockets.
    const zk::Number modes[zk::kBalls] = {zk::Launching, zk::LeftRail, zk::TopRail, zk::RightRail, zk::Falling};
    const zk::Number xs[zk::kBalls] = {5, 20, 101, 262, 150};
    const zk::Number ys[zk::kBalls] = {240, 50, 0, 15, 60};
    for (int i = 0; i < zk::kBalls; ++i) {
        game.ballMode[i] = modes[i];
        game.ballX[i] = xs[i];
        game.ballY[i] = ys[i];
        game.ballCharge[i] = 6;
    }
    game.spinning = 1;
    const zk::GameState busy = game;

    constexpr int kBatch = 16;
    for (auto _ : state) {
        static_cast<zk::GameState&>(game) = busy;
        for (int t = 0; t < kBatch; ++t) game.Timer1_Timer();
        benchmark::DoNotOptimize(game.ballsInHand);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["ns_per_tick"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kBatch),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Timer1_Timer);

}  // namespace

BENCHMARK_MAIN();
