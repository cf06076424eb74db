/*
 * Keeps Timer1's tick grid: setInterval starts or stops it, and tickRan counts off each tick or,
 * once a tick runs too late, restarts the grid.
 */
#include "ui/contract/tick_schedule.h"

namespace zk::ui {

void TickSchedule::setInterval(Number milliseconds, TickClock::time_point now) {
    if (milliseconds == 0) {
        running_ = false;
    } else if (!running_) {
        running_ = true;
        restart(now);
    }
}

TickClock::time_point TickSchedule::tickRan(TickClock::time_point now) {
    const TickClock::time_point due = nextDeadline();
    // With kStallPeriods at 4, a tick more than 62.5 ms past its deadline lays a fresh grid from
    // now instead of firing catch-up ticks.
    if (now - due > kStallPeriods * kTickPeriod) {
        restart(now);
    } else {
        ++ticks_;
    }
    return due;
}

void TickSchedule::restart(TickClock::time_point now) {
    if (!running_) return;
    start_ = now;
    ticks_ = 1;
}

}  // namespace zk::ui
