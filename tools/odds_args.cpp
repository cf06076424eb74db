/*
 * Turns command-line words into Options, or into a one-line message saying why they were refused.
 * Each option is matched by name, then its value is read from after '=' or from the next word, and
 * it is checked and stored. Every helper reports a fault by throwing Bad. parseArguments catches
 * Bad and returns its text, so the first fault ends the parse and no exception leaves it. usage()
 * holds the help text that belongs with these options.
 */
#include "tools/odds_args.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>

namespace zk::odds {

namespace {

// The refusal message for a bad argument. It is thrown only inside this file and caught only in
// parseArguments.
struct Bad {
    std::string why;
};

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Takes all of text as one number of type T in [least, most]. For example, "12x" stops at 'x' and
// is not a whole number. For an unsigned T, "-1" is invalid_argument, so it is also not a whole
// number. Digits too many for T, such as 25 nines, or a value outside the bounds are reported as
// not between.
template <typename T>
T whole(std::string_view option, std::string_view text, T least, T most) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
        throw Bad{std::string(option) + ": " + quoted(text) + " is not a whole number"};
    }
    // The out-of-range check comes after the trailing-text check, because an overflowing run of
    // digits still ends at the end of text.
    if (ec == std::errc::result_out_of_range || value < least || value > most) {
        throw Bad{std::string(option) + ": " + quoted(text) + " is not between " + std::to_string(least) + " and " +
                  std::to_string(most)};
    }
    return value;
}

// Splits at the first "..", so "3..7" gives 3 and 7, and "5..5" gives charge 5 alone. With
// "3..7..9", the right side "7..9" fails as not a whole number.
std::pair<int, int> chargeRange(std::string_view text) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) {
        throw Bad{"--charges: " + quoted(text) + " is not a range A..B of whole numbers"};
    }
    const int first = whole<int>("--charges", text.substr(0, dots), 0, kMaxCharge);
    const int last = whole<int>("--charges", text.substr(dots + 2), 0, kMaxCharge);
    if (last < first) {
        throw Bad{"--charges: " + quoted(text) + " runs backwards; the first charge must not be above the last"};
    }
    return {first, last};
}

}  // namespace

std::variant<Options, std::string> parseArguments(std::span<const std::string_view> args, unsigned defaultThreads) {
    Options o;
    // The default thread count is held in [1, kMaxThreads], so a default of 0 gives one thread.
    o.threads = std::max(1u, std::min(defaultThreads, kMaxThreads));
    // Names given so far, keyed without any "=value" part. "--seed=1" followed by "--seed 2" is
    // therefore refused as given twice.
    std::set<std::string_view> seen;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string_view arg = args[i];
            // Help is only recorded. Parsing goes on, so a later fault is still reported, and help
            // may appear more than once.
            if (arg == "--help" || arg == "-h") {
                o.help = true;
                continue;
            }
            // Anything not starting with "--" is refused, including "-x" and stray values.
            if (arg.substr(0, 2) != "--") throw Bad{"unexpected argument " + quoted(arg) + " (see --help)"};
            std::string_view name = arg;
            std::optional<std::string_view> value;
            // With "--svg=", the value is empty rather than absent, so it is not taken from the
            // next word.
            if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
            static constexpr std::string_view kNames[] = {"--charges", "--games",   "--strategy", "--charge",
                                                          "--seed",    "--threads", "--format",   "--svg"};
            // The name is checked before its value is looked for, so an unknown option is reported
            // even when it ends the list.
            if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) {
                throw Bad{"unknown option " + quoted(name) + " (see --help)"};
            }
            if (!seen.insert(name).second) throw Bad{std::string(name) + " is given twice"};
            if (!value) {
                // The next word is taken as it stands, even when it is an option. "--seed --games"
                // makes "--games" the seed, and that fails as not a whole number.
                if (i + 1 >= args.size()) throw Bad{std::string(name) + " needs a value"};
                value = args[++i];
            }
            const std::string_view v = *value;
            if (name == "--charges") {
                o.charges = chargeRange(v);
            } else if (name == "--games") {
                o.games = whole<std::uint64_t>(name, v, 1, kMaxGames);
            } else if (name == "--strategy") {
                if (v == "eager") o.strategy = Rule::Eager;
                else if (v == "single") o.strategy = Rule::Single;
                else throw Bad{"--strategy: " + quoted(v) + " is neither eager nor single"};
            } else if (name == "--charge") {
                o.charge = whole<int>(name, v, 0, kMaxCharge);
            } else if (name == "--seed") {
                // The whole uint64 range is accepted, so any number that fits is a usable seed.
                o.seed = whole<std::uint64_t>(name, v, 0, UINT64_MAX);
            } else if (name == "--threads") {
                o.threads = whole<unsigned>(name, v, 1, kMaxThreads);
            } else if (name == "--format") {
                if (v == "table") o.format = Format::Table;
                else if (v == "csv") o.format = Format::Csv;
                else if (v == "json") o.format = Format::Json;
                else throw Bad{"--format: " + quoted(v) + " is not table, csv or json"};
            } else if (name == "--svg") {
                if (v.empty()) throw Bad{"--svg needs a file name"};
                o.svg = std::string(v);
            }
        }
    } catch (const Bad& bad) {
        return bad.why;
    }
    // Options that were not given keep the values o started with, or the clamped thread count.
    return o;
}

std::string usage() {
    return R"(usage: zorukaminan-odds [OPTIONS]

The odds of every shot of ゾルカミナン, worked out by playing the game itself.

1. One ball fired alone with each charge (the ticks the Down arrow was held):
   the chance that an IN pocket takes it, that it reaches the START pocket
   and starts a spin, that it goes out at the bottom, and the balls it brings
   back per ball fired. Exact: every moment of the pockets' whole cycle at
   which the ball can be released, times every drift the drop-off can draw,
   with the reels standing still when it arrives; a spin's payout is
   credited to the shot that started it, at its average over the reels'
   starting digits. Printed as fractions and as decimals to 6 places.
2. Whole games from 30 balls at a fixed charge under a firing rule: the
   shots until game over and the score (the best count held).
     eager   press as soon as the ball whose turn it is is ready (up to five
             balls in flight)
     single  press only when no ball is in flight
3. The reels: the chance that a spin pays 20 and 50, exactly from the reels'
   steps, from the game's first digits 1-3-5 and averaged over all starts,
   each checked against spins of the real reels (100 a game, at most
   100000).

Options:
  --charges A..B     the charges of the table (default: 0 to one past the
                     first charge whose ball runs the whole rail)
  --charge C         whole games at charge C only (default: at every charge
                     of the table); without --charges the table is C alone
  --strategy RULE    eager or single (default: both)
  --games N          games for each charge and rule (default 1000)
  --seed S           the random source of the games and of the reels' check
                     (default 20261213); the same seed gives the same figures
  --threads T        threads to work on (default: every core); the figures do
                     not depend on it
  --format FORMAT    table (default), csv (one figure a row) or json
  --svg FILE         also draw the return per ball and the outcomes by
                     charge, and the games' length, as an SVG picture
  --help             this text

A progress bar is drawn on standard error when it is a terminal. Bad
arguments are refused with one line on standard error and exit status 2.
)";
}

}  // namespace zk::odds
