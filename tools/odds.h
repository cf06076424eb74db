// The odds of every shot, worked out by playing the game itself: the real
// Form1, driven by key events and ticks as the simulator drives it.
//
// Three questions:
//  - one ball fired alone with charge c: the chance of each outcome and the
//    balls it brings back, exactly, over every moment of the pockets' joint
//    cycle at which it can be fired and every drift its drop-off can draw;
//  - whole games from 30 balls under a fixed charge and a firing rule;
//  - the chance that a spin of the reels pays 20 or 50, exactly from the
//    reels' steps, and checked by spinning the real reels.
#pragma once

#include "tools/fraction.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::odds {

// ---- the pockets' cycle ----

// How many ticks each pocket takes to sweep out and back and stand again
// where it stood, moving the same way: the three IN pockets, then the START
// pocket. Measured by ticking a game.
struct PocketCycles {
    std::array<std::uint64_t, 4> ticks{};
    // Every pocket back where it started, all at once: the least common
    // multiple of the four.
    std::uint64_t period() const;
};
PocketCycles measurePocketCycles();

// ---- one ball fired alone ----

// How a shot ends. With the reels standing still every ball that reaches
// the START pocket starts a spin, so that outcome counts both.
enum class Outcome { InPocket, StartPocket, Out };

// The weight of one moment in the counts below: every drift sequence of a
// shot shares it equally, and no shot draws more than twice.
inline constexpr std::uint64_t kWeightPerMoment = 9;

struct ChargeCounts {
    int charge = 0;
    std::uint64_t moments = 0;  // moments of the cycle the ball was fired at
    int draws = 0;              // drift draws per shot (0, 1 or 2; the most seen)
    // Weighted counts: each moment adds kWeightPerMoment in all, shared out
    // between the drift sequences it can draw.
    std::uint64_t inPocket = 0;
    std::uint64_t startPocket = 0;
    std::uint64_t out = 0;

    std::uint64_t total() const { return moments * kWeightPerMoment; }
    Fraction pIn() const { return Fraction(inPocket, total()); }
    Fraction pStart() const { return Fraction(startPocket, total()); }
    Fraction pOut() const { return Fraction(out, total()); }
    // Balls back per ball fired with the reels still: 2 per IN pocket, and a
    // spin's payout on average, credited to the shot that started it.
    Fraction returnIdle(const Fraction& spinPays) const;
    // Balls back per ball fired while a spin runs through the whole flight:
    // the START pocket takes nothing then, and only the IN pockets pay.
    Fraction returnSpinning() const;
};

struct TableRequest {
    int firstCharge = 0;
    int lastCharge = 0;
    unsigned threads = 1;
    // The moments fired at: `moments` consecutive ones from `firstMoment`
    // (the number of ticks delivered before the release). 0 moments means
    // the whole cycle. Tests take a slice.
    std::uint64_t firstMoment = 0;
    std::uint64_t moments = 0;
    // Counts moments done, for a progress bar; may be null.
    std::atomic<std::uint64_t>* progress = nullptr;
};

struct Table {
    std::uint64_t period = 0;  // the pockets' joint cycle in ticks
    std::vector<ChargeCounts> charges;
};
Table exactTable(const TableRequest& request);

// The outcome of each drift sequence of one shot: charge `charge` released
// after `moment` ticks of a game whose first key was not the Down arrow,
// every drift draw taken as each of 0, 1 and 2 in turn. Equal game states
// after a draw are followed once, with the weights of all that led there.
struct Branch {
    std::vector<int> drifts;  // the drifts drawn, in order (one of them, if several led here)
    std::uint64_t weight;     // out of kWeightPerMoment
    Outcome outcome;
};
std::vector<Branch> shotBranches(int charge, std::uint64_t moment);

// The lowest charge whose ball, at every drift, leaves the rail only at the
// end of the right bevel, straight down the wall: from there on every
// charge flies the same.
int firstChargeToRailEnd();

// ---- the reels ----

// Reel digits 1, 3, 5, 7 or 9, hundreds first.
using ReelDigits = std::array<int, 3>;
inline constexpr ReelDigits kResetReels{1, 3, 5};

struct SpinOdds {
    Fraction pays20;  // three equal digits other than 7
    Fraction pays50;  // three sevens
    Fraction meanPayout() const;
};
// Exactly, from the reels' steps: each reel steps 67 times in a spin, each
// step +2 (past 9 round to 1) with chance 1/2.
SpinOdds spinOdds(const ReelDigits& start);
// Over all 125 starts, each counted once.
SpinOdds spinOddsAveraged();

struct SpinCounts {
    std::uint64_t spins = 0;
    std::uint64_t pays20 = 0;
    std::uint64_t pays50 = 0;
};
// Spins of the real reels from `start`, or, if `averaged`, from each of the
// 125 starts in turn: a game is played to a tick before the START pocket
// takes a ball, and from there each spin runs its 67 ticks with a random
// source of its own (seeded by `seed` and the spin's number).
SpinCounts simulateSpins(const ReelDigits& start, bool averaged, std::uint64_t spins, std::uint64_t seed,
                         unsigned threads, std::atomic<std::uint64_t>* progress = nullptr);

// ---- whole games ----

enum class Rule {
    Eager,   // press as soon as the ball whose turn it is is ready
    Single,  // press only when no ball is in flight
};
std::string_view ruleName(Rule rule);

struct GameResult {
    std::uint64_t shots = 0;  // balls fired until the game was over
    std::int64_t score = 0;   // the best count held, as the game-over box says
    std::uint64_t ticks = 0;
    std::uint64_t inPocket = 0;    // balls the IN pockets took
    std::uint64_t spins = 0;       // spins started
    std::uint64_t out = 0;         // balls out at the bottom
    std::uint64_t paid = 0;        // balls paid in all
    bool finished = true;          // false if cut off at kMaxGameTicks
};
// Longer than any game a firing rule plays: a game still running then is
// cut off and reported as unfinished.
inline constexpr std::uint64_t kMaxGameTicks = 50'000'000;

// One game from 30 balls with a random source seeded by `seed`.
GameResult playGame(int charge, Rule rule, std::uint64_t seed);
// The seed of game number `index` of a run seeded with `seed`.
std::uint64_t gameSeed(std::uint64_t seed, std::uint64_t index);

// The distribution of a whole number over the games.
struct Distribution {
    double mean = 0;
    double stderrOfMean = 0;
    std::int64_t median = 0;
    std::int64_t p10 = 0;
    std::int64_t p90 = 0;
    std::int64_t max = 0;
};
Distribution distribution(std::vector<std::int64_t> values);

struct GamesSummary {
    int charge = 0;
    Rule rule = Rule::Eager;
    std::uint64_t games = 0;
    std::uint64_t unfinished = 0;
    Distribution shots;
    Distribution score;
    // Per ball fired over all the games.
    std::uint64_t totalShots = 0;
    std::uint64_t inPocket = 0;
    std::uint64_t spins = 0;
    std::uint64_t out = 0;
    std::uint64_t paid = 0;
};
GamesSummary playGames(int charge, Rule rule, std::uint64_t games, std::uint64_t seed, unsigned threads,
                       std::atomic<std::uint64_t>* progress = nullptr);

// Runs body(i) for i in [0, count) on `threads` threads, handing out
// indices in chunks of `chunk` as each thread asks for work.
void parallelFor(std::uint64_t count, std::uint64_t chunk, unsigned threads,
                 const std::function<void(std::uint64_t begin, std::uint64_t end)>& body);

}  // namespace zk::odds
