// What zorukaminan-odds found, and the three ways it prints it (a table for
// people, CSV with one figure a row, JSON), and the plot.
#pragma once

#include "tools/odds.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zk::odds {

struct ReelCheck {
    std::string name;  // "1-3-5" or "all starts"
    ReelDigits start;
    bool averaged = false;
    SpinOdds exact;
    SpinCounts simulated;
};

struct Report {
    PocketCycles cycles;
    Table table;
    // A spin's payout over all starting digits: what the table credits to
    // the shot that started it.
    Fraction spinPays;
    std::uint64_t seed = 0;
    std::uint64_t gamesEach = 0;
    std::vector<GamesSummary> games;
    std::vector<ReelCheck> reels;
};

// The charge with the highest mean score under the rule, among the games
// played (the lowest such charge on a tie); none if none was played.
std::optional<int> bestCharge(const Report& report, Rule rule);

void writeTable(std::ostream& out, const Report& report);
void writeCsv(std::ostream& out, const Report& report);
void writeJson(std::ostream& out, const Report& report);
// The return per ball against the charge, the outcomes stacked beneath it,
// and, with games at two charges or more, the games' length.
std::string plotSvg(const Report& report);

}  // namespace zk::odds
