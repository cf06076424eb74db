// zorukaminan-odds: the pockets' cycle, the exact shots against the
// simulator, the table's shortcut against firing for real, the reels, whole
// games, the printed figures and determinism across threads.
#include "tools/odds.h"
#include "tools/odds_args.h"
#include "tools/odds_report.h"
#include "tools/sim.h"

#include "game/form1.h"
#include "tests/table_cases.h"
#include "tools/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace zk::odds {
namespace {

using zk::tables::CaseName;

// ---- the cycle ----

// Pocket i sweeps its range at i + 1 pixels a tick, out and back: 69..251
// at 1 is 2 x 182 ticks, 68..252 at 2 is 2 x 92, 68..251 at 3 is 2 x 61;
// the START pocket, 68..252 at 2, 2 x 92. All four together: the least
// common multiple, 2^3 x 7 x 13 x 23 x 61.
constexpr std::uint64_t kPeriod = 1'021'384;

TEST(PocketCycle, EachPocketAndAllTogether) {
    const PocketCycles cycles = measurePocketCycles();
    EXPECT_EQ(cycles.ticks, (std::array<std::uint64_t, 4>{364, 184, 122, 184}));
    EXPECT_EQ(cycles.period(), kPeriod);
}

// The game itself comes back to the same pockets after the period, and not
// after any shorter whole part of it.
TEST(PocketCycle, TheGameRepeatsAfterExactlyThePeriod) {
    Platform ui;
    ScriptedRandom random;
    Form1 game(ui, random);
    game.Form_Load();
    std::int16_t key = 32;
    game.Form_KeyDown(key, 0);
    const GameState start = game;
    const auto samePockets = [&] {
        return game.gateX == start.gateX && game.gateDX == start.gateDX && game.startX == start.startX &&
               game.startDX == start.startDX;
    };
    std::vector<std::uint64_t> shorter;
    for (std::uint64_t p : {2, 7, 13, 23, 61}) shorter.push_back(kPeriod / p);
    std::uint64_t back = 0;
    for (std::uint64_t t = 1; t <= kPeriod; ++t) {
        game.Timer1_Timer();
        if (std::find(shorter.begin(), shorter.end(), t) != shorter.end()) {
            EXPECT_FALSE(samePockets()) << t;
        }
        if (samePockets() && back == 0) back = t;
    }
    EXPECT_EQ(back, kPeriod);
}

TEST(ExactTable, CountsEveryMomentOfTheCycleOnce) {
    // Charge 11 runs the whole rail and falls down the right wall, where no
    // pocket reaches: every shot is out, and the table is quick.
    const Table table = exactTable({11, 11, 2, 0, 0, nullptr});
    EXPECT_EQ(table.period, kPeriod);
    ASSERT_EQ(table.charges.size(), 1u);
    const ChargeCounts& c = table.charges[0];
    EXPECT_EQ(c.moments, kPeriod);
    EXPECT_EQ(c.draws, 0);
    EXPECT_EQ(c.out, c.total());
    EXPECT_EQ(c.pOut(), Fraction(1, 1));
}

// ---- one shot, by hand and by the simulator ----

// The ball's end, as the simulator's last trace line shows it.
Outcome simulatorShot(int charge, std::uint64_t moment, int drift) {
    std::ostringstream script;
    script << "keydown 32\nkeyup 32\n";  // start the game
    script << "tick " << moment - static_cast<std::uint64_t>(charge) << "\n";
    script << "keydown\ntick " << charge << "\nkeyup\n";
    script << "rand " << (drift + 0.5) / 3 << "\n";  // a number whose Int(r x 3) is the drift
    script << "tick 45\n";                             // longer than any flight
    std::istringstream in(script.str());
    std::ostringstream out, err;
    EXPECT_EQ(sim::run(in, out, err), 0) << err.str();
    std::string last, line;
    std::istringstream trace(out.str());
    while (std::getline(trace, line)) last = line;
    const auto member = [&](const std::string& key) {
        const auto at = last.find("\"" + key + "\":");
        return std::stoll(last.substr(at + key.size() + 3));
    };
    if (member("spinning") == 1) return Outcome::StartPocket;
    // One ball was fired: 29, or 31 when an IN pocket paid 2.
    return member("ballsInHand") > 29 ? Outcome::InPocket : Outcome::Out;
}

// Charge 5 pressed as the game starts and released after 5 ticks: the ball
// leaves the top rail at (155, 0) on tick 21 of the game and falls d pixels
// right and 15 down a tick, at (155 + d (k + 1), 15 (k + 1)) on tick 21 + k.
// It passes the IN pockets' rows while they stand far from it (pocket 2 at
// 230 on tick 26, pocket 1 at 194 and 192 on ticks 28 and 29, pocket 0 at
// 103 and 104 on ticks 33 and 34). On tick 35 it is at row 225 and the START
// pocket at 140, which takes a left edge from 134 to 162: with drift 0 the
// ball is at 155 and starts a spin; with 1 or 2 it is at 170 or 185, and on
// tick 36 at 171 or 187 against 136..164: out.
TEST(ExactShot, ByHandAndByTheSimulator) {
    const std::vector<Branch> branches = shotBranches(5, 5);
    ASSERT_EQ(branches.size(), 3u);
    const Outcome byHand[] = {Outcome::StartPocket, Outcome::Out, Outcome::Out};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(branches[static_cast<std::size_t>(d)].drifts, std::vector<int>{d});
        EXPECT_EQ(branches[static_cast<std::size_t>(d)].weight, kWeightPerMoment / 3);
        EXPECT_EQ(branches[static_cast<std::size_t>(d)].outcome, byHand[d]);
        EXPECT_EQ(simulatorShot(5, 5, d), byHand[d]);
    }
}

// More shots against the simulator: every drift of each charge at a spread
// of moments, IN pockets among them.
TEST(ExactShot, AgreesWithTheSimulator) {
    int inPocket = 0;
    for (int charge : {3, 4, 5, 6, 7}) {
        for (std::uint64_t moment : {20u, 133u, 400u, 1777u, 5003u}) {
            for (const Branch& b : shotBranches(charge, moment)) {
                ASSERT_EQ(b.drifts.size(), 1u);
                EXPECT_EQ(simulatorShot(charge, moment, b.drifts[0]), b.outcome)
                    << "charge " << charge << " moment " << moment << " drift " << b.drifts[0];
                inPocket += b.outcome == Outcome::InPocket;
            }
        }
    }
    EXPECT_GT(inPocket, 0);
}

// The table flies each charge to the drop-off once and moves the pockets
// into place; over a stretch of moments it must count what firing each shot
// for real counts.
TEST(ExactTable, SameAsFiringEveryShot) {
    constexpr std::uint64_t kFirst = 12, kMoments = 150;
    const Table table = exactTable({0, 11, 2, kFirst, kMoments, nullptr});
    for (const ChargeCounts& c : table.charges) {
        SCOPED_TRACE(c.charge);
        std::uint64_t in = 0, start = 0, out = 0;
        for (std::uint64_t m = kFirst; m < kFirst + kMoments; ++m) {
            for (const Branch& b : shotBranches(c.charge, m)) {
                (b.outcome == Outcome::InPocket ? in : b.outcome == Outcome::StartPocket ? start : out) += b.weight;
            }
        }
        EXPECT_EQ(c.moments, kMoments);
        EXPECT_EQ(c.inPocket, in);
        EXPECT_EQ(c.startPocket, start);
        EXPECT_EQ(c.out, out);
    }
}

// Charges 2 and 8 draw twice; only the second draw sets the drift, so the
// three games after each second draw are followed once, with 3 draws each.
TEST(ExactShot, TwoDrawsFollowedOncePerDrift) {
    for (int charge : {2, 8}) {
        const std::vector<Branch> branches = shotBranches(charge, 50);
        ASSERT_EQ(branches.size(), 3u) << charge;
        for (const Branch& b : branches) {
            EXPECT_EQ(b.drifts.size(), 2u);
            EXPECT_EQ(b.weight, kWeightPerMoment / 3);
        }
    }
}

TEST(ExactShot, RailEnd) { EXPECT_EQ(firstChargeToRailEnd(), 10); }

// ---- fractions and their decimals ----

struct DecimalCase {
    const char* name;
    std::uint64_t numerator, denominator;
    int places;
    const char* decimal;
};
ZK_PRINTS_AS_NAME(DecimalCase)

class Decimals : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(Decimals, RoundHalfUp) {
    const DecimalCase& c = GetParam();
    EXPECT_EQ(Fraction(c.numerator, c.denominator).decimal(c.places), c.decimal);
}

INSTANTIATE_TEST_SUITE_P(Fraction, Decimals,
                         ::testing::Values(DecimalCase{"zero", 0, 5, 6, "0.000000"},
                                           DecimalCase{"one", 7, 7, 6, "1.000000"},
                                           DecimalCase{"third", 1, 3, 6, "0.333333"},
                                           DecimalCase{"two_thirds", 2, 3, 6, "0.666667"},
                                           DecimalCase{"half_a_millionth_up", 1, 2'000'000, 6, "0.000001"},
                                           DecimalCase{"just_below_half", 499'999, 1'000'000'000'000, 6, "0.000000"},
                                           DecimalCase{"spin_pays", 26, 25, 6, "1.040000"},
                                           DecimalCase{"two_places", 1, 8, 2, "0.13"},
                                           DecimalCase{"large", 123'456'789, 1000, 6, "123456.789000"}),
                         CaseName());

// Every figure the tool prints as a fraction and a decimal: the decimal is
// the fraction rounded to 6 places.
TEST(Report, DecimalsAgreeWithFractions) {
    Report report;
    report.cycles = measurePocketCycles();
    report.table = exactTable({0, 11, 2, 0, 400, nullptr});
    report.spinPays = spinOddsAveraged().meanPayout();
    report.reels.push_back({"1-3-5", kResetReels, false, spinOdds(kResetReels), {}});
    std::ostringstream csv;
    writeCsv(csv, report);
    std::istringstream lines(csv.str());
    std::string line;
    int checked = 0;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        if (cells.size() < 7 || cells[6].empty()) continue;
        const mpq_class exact(cells[6], 10);
        // value = d / 10^6 exactly; |value - exact| <= 1/2 x 10^-6.
        const std::string& value = cells[5];
        const mpq_class decimal(value.substr(0, value.find('.')) + value.substr(value.find('.') + 1) + "/1000000", 10);
        mpq_class gap = decimal - exact;
        gap.canonicalize();
        EXPECT_LE(abs(gap), mpq_class(1, 2'000'000)) << line;
        ++checked;
    }
    EXPECT_GT(checked, 12 * 6);
}

// ---- the reels ----

TEST(Reels, AveragedOverStartsEveryFaceIsEquallyLikely) {
    const SpinOdds odds = spinOddsAveraged();
    EXPECT_EQ(odds.pays20, Fraction(4, 125));
    EXPECT_EQ(odds.pays50, Fraction(1, 125));
    EXPECT_EQ(odds.meanPayout(), Fraction(26, 25));
}

TEST(Reels, FromOneStart) {
    // Three reels at one digit end equal when they move on by the same count
    // of faces (mod 5): the sum over k of P(k)^3, one part of it on sevens.
    const SpinOdds sevens = spinOdds({7, 7, 7});
    const SpinOdds reset = spinOdds(kResetReels);
    EXPECT_GT(sevens.pays50.toDouble(), 0.0079);
    EXPECT_LT(sevens.pays50.toDouble(), 0.0081);
    EXPECT_EQ(sevens.pays20 + sevens.pays50, spinOdds({3, 3, 3}).pays20 + spinOdds({3, 3, 3}).pays50);
    EXPECT_NE(reset.pays20, Fraction(4, 125));  // close, not equal: 67 steps are not a whole number of turns
    EXPECT_THROW(spinOdds({2, 3, 5}), std::invalid_argument);
}

// The real reel phase agrees with the exact odds, within 4 standard errors
// (a fixed seed: the same spins every run).
TEST(Reels, SimulationAgreesWithTheExactOdds) {
    constexpr std::uint64_t kSpins = 40'000;
    for (const bool averaged : {false, true}) {
        const SpinOdds exact = averaged ? spinOddsAveraged() : spinOdds(kResetReels);
        const SpinCounts counts = simulateSpins(kResetReels, averaged, kSpins, 7, 2);
        EXPECT_EQ(counts.spins, kSpins);
        for (const auto& [hits, p] : {std::pair{counts.pays20, exact.pays20.toDouble()},
                                      std::pair{counts.pays50, exact.pays50.toDouble()}}) {
            const double se = std::sqrt(p * (1 - p) / kSpins);
            EXPECT_NEAR(static_cast<double>(hits) / kSpins, p, 4 * se);
        }
    }
}

// ---- whole games ----

// Charge 0 drops every ball down the far left, where no pocket reaches: 30
// shots and no more, since the shown count reaches 0 before the last ball
// comes home (24 ticks). Eager fires five balls at a time, the first five
// before the first tick, so the best count ever held is 25 and the last five
// are still flying at game over; single fires one at a time: 29, and one.
TEST(Games, ChargeZeroByHand) {
    const GameResult eager = playGame(0, Rule::Eager, 1);
    EXPECT_EQ(eager.shots, 30u);
    EXPECT_EQ(eager.score, 25);
    EXPECT_EQ(eager.out, 25u);
    EXPECT_EQ(eager.inPocket + eager.spins + eager.paid, 0u);
    const GameResult single = playGame(0, Rule::Single, 1);
    EXPECT_EQ(single.shots, 30u);
    EXPECT_EQ(single.score, 29);
    EXPECT_EQ(single.out, 29u);
}

TEST(Games, EveryShotEndsSomewhereAndPaysAddUp) {
    for (Rule rule : {Rule::Eager, Rule::Single}) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            const GameResult g = playGame(5, rule, seed);
            EXPECT_TRUE(g.finished);
            // Balls still in flight at game over are lost.
            EXPECT_LE(g.inPocket + g.spins + g.out, g.shots);
            EXPECT_GE(g.inPocket + g.spins + g.out + kBalls, g.shots);
            // The count ends at 0 or below: 30 - shots + paid <= 0.
            EXPECT_LE(30 + static_cast<std::int64_t>(g.paid), static_cast<std::int64_t>(g.shots));
            EXPECT_GE(g.score, 30 - (rule == Rule::Eager ? kBalls : 1));
        }
    }
}

TEST(Games, Distribution) {
    const Distribution d = distribution({5, 1, 4, 2, 3, 10, 6, 7, 8, 9});
    EXPECT_DOUBLE_EQ(d.mean, 5.5);
    EXPECT_NEAR(d.stderrOfMean, std::sqrt(55.0 / 6 / 10), 1e-12);
    EXPECT_EQ(d.p10, 1);
    EXPECT_EQ(d.median, 5);
    EXPECT_EQ(d.p90, 9);
    EXPECT_EQ(d.max, 10);
}

// ---- the same figures on any number of threads ----

TEST(Determinism, OneAndTwoThreads) {
    const auto table = [](unsigned threads) { return exactTable({2, 8, threads, 3000, 5000, nullptr}); };
    const Table one = table(1), two = table(2);
    for (std::size_t i = 0; i < one.charges.size(); ++i) {
        EXPECT_EQ(one.charges[i].inPocket, two.charges[i].inPocket);
        EXPECT_EQ(one.charges[i].startPocket, two.charges[i].startPocket);
        EXPECT_EQ(one.charges[i].out, two.charges[i].out);
    }
    for (Rule rule : {Rule::Eager, Rule::Single}) {
        const GamesSummary a = playGames(4, rule, 200, 99, 1), b = playGames(4, rule, 200, 99, 2);
        EXPECT_EQ(a.shots.mean, b.shots.mean);
        EXPECT_EQ(a.shots.median, b.shots.median);
        EXPECT_EQ(a.score.mean, b.score.mean);
        EXPECT_EQ(a.score.max, b.score.max);
        EXPECT_EQ(a.paid, b.paid);
    }
    const SpinCounts s1 = simulateSpins(kResetReels, true, 5000, 5, 1), s2 = simulateSpins(kResetReels, true, 5000, 5, 2);
    EXPECT_EQ(s1.pays20, s2.pays20);
    EXPECT_EQ(s1.pays50, s2.pays50);
}

// ---- the options ----

TEST(Arguments, Defaults) {
    const auto parsed = parseArguments({}, 2);
    const Options& o = std::get<Options>(parsed);
    EXPECT_FALSE(o.charges);
    EXPECT_FALSE(o.charge);
    EXPECT_FALSE(o.strategy);
    EXPECT_EQ(o.games, kDefaultGames);
    EXPECT_EQ(o.threads, 2u);
    EXPECT_EQ(o.format, Format::Table);
}

TEST(Arguments, EveryOption) {
    const std::vector<std::string_view> args{"--charges", "2..7", "--games=50", "--strategy", "single",
                                             "--charge",  "4",    "--seed",     "9",        "--threads",
                                             "3",         "--format", "json",   "--svg",    "out.svg"};
    const auto parsed = parseArguments(args, 2);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.charges, (std::pair{2, 7}));
    EXPECT_EQ(o.games, 50u);
    EXPECT_EQ(o.strategy, Rule::Single);
    EXPECT_EQ(o.charge, 4);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.threads, 3u);
    EXPECT_EQ(o.format, Format::Json);
    EXPECT_EQ(o.svg, "out.svg");
}

}  // namespace
}  // namespace zk::odds
