// When Timer1's next tick is due.
//
// The ticks are laid on a fixed grid: tick n is due at start + n x period,
// counted from the moment the timer was started. Working each deadline out
// from the start, rather than adding a period to the time the last tick
// actually ran, keeps the rate at exactly 64 a second however late each
// single tick wakes up: small delays are made up by the next tick coming
// sooner, and no error piles up over a game.
//
// A long stall (the game-over box, the process being stopped, a slow
// machine) is different: catching up would fire a burst of ticks in a row
// and the balls would jump. A tick that runs more than kStallPeriods late
// lays a fresh grid from its own time instead.
//
// The schedule only does arithmetic on times handed to it, so it is the same
// for the window's loop and for a test that makes up its clock.
#pragma once

#include "ui/contract/platform.h"

#include <chrono>
#include <cstdint>

namespace zk::ui {

using TickClock = std::chrono::steady_clock;

// Timer1 with an interval of 1 ms ticks at the timer granularity of the
// common desktop, 1/64 s, which is what a 1 ms timer request really gets
// there. The game's speeds, in pixels per tick, were tuned at that rate.
inline constexpr std::chrono::nanoseconds kTickPeriod{15'625'000};
static_assert(64 * kTickPeriod == std::chrono::seconds(1));

// How late a tick may run before the schedule gives up catching up.
inline constexpr std::int64_t kStallPeriods = 4;

class TickSchedule {
public:
    // Timer1.Interval: 0 stops the ticks; any other value runs them at
    // kTickPeriod. Setting a running timer running again keeps its grid, so
    // the game's repeated requests do not shift the ticks.
    void setInterval(Number milliseconds, TickClock::time_point now);

    bool running() const { return running_; }
    // The deadline of the next tick; only meaningful while running().
    TickClock::time_point nextDeadline() const { return start_ + ticks_ * kTickPeriod; }
    // Records that the due tick runs at `now` (at or after nextDeadline()).
    // Returns the deadline it was scheduled for.
    TickClock::time_point tickRan(TickClock::time_point now);
    // Lays a fresh grid whose first tick is one period after `now`, as after
    // the game-over box. Does nothing while stopped.
    void restart(TickClock::time_point now);

private:
    bool running_ = false;
    TickClock::time_point start_{};
    std::int64_t ticks_ = 1;  // the number of the next tick on the grid
};

}  // namespace zk::ui
