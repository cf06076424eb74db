// The command line of zorukaminan-odds.
#pragma once

#include "tools/odds.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zk::odds {

inline constexpr int kBadArguments = 2;
// From charge 11 on every ball runs the whole rail; a charge is counted in
// ticks of 1/64 s, and a table past a second's hold says nothing new.
inline constexpr int kMaxCharge = 64;
inline constexpr std::uint64_t kDefaultGames = 1000;
// Games for one charge and rule: each game's result is held until the
// median is taken, and a million put the mean within a hundredth of a ball.
inline constexpr std::uint64_t kMaxGames = 1'000'000;
inline constexpr unsigned kMaxThreads = 256;

enum class Format { Table, Csv, Json };

struct Options {
    // The charges of the table; unset: from 0 to one past the first charge
    // whose ball runs the whole rail (or just --charge, if given).
    std::optional<std::pair<int, int>> charges;
    std::uint64_t games = kDefaultGames;
    std::optional<Rule> strategy;  // unset: both
    std::optional<int> charge;     // unset: every charge of the table
    std::uint64_t seed = 20261213;
    unsigned threads = 1;
    Format format = Format::Table;
    std::optional<std::string> svg;
    bool help = false;
};

// The options, or the one line that says what is wrong with them.
std::variant<Options, std::string> parseArguments(std::span<const std::string_view> args, unsigned defaultThreads);

std::string usage();

}  // namespace zk::odds
