// The headless simulator: plays the game from a script of key events, ticks
// and random numbers, and writes one JSON line of what the game holds and
// the window would show after every event. A trace can be replayed and
// diffed against a recorded one.
#pragma once

#include <iosfwd>
#include <string>

namespace zk::sim {

inline constexpr int kBadInput = 2;

// What `zorukaminan-sim --help` prints: the script language and the trace.
std::string help();

// Runs the script read from `in`, writing the trace to `out` and any refusal
// to `err` ("line N: ..."). Returns 0, or kBadInput at the first bad line,
// after which nothing more is run.
int run(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zk::sim
