// When Timer1 ticks: a fixed grid from the moment the timer starts, late
// ticks made up, long stalls not. The clock is made up by the test, so
// nothing here waits.
#include "ui/contract/tick_schedule.h"

#include <gtest/gtest.h>

namespace {

using zk::ui::kTickPeriod;
using zk::ui::TickClock;
using zk::ui::TickSchedule;
using namespace std::chrono_literals;

const TickClock::time_point t0 = TickClock::time_point{} + 1000s;

TEST(WindowTicks, StoppedUntilTheGameSetsAnInterval) {
    TickSchedule schedule;
    EXPECT_FALSE(schedule.running());
    schedule.restart(t0);  // after a message box, with no game running
    EXPECT_FALSE(schedule.running());
    schedule.setInterval(1, t0);
    ASSERT_TRUE(schedule.running());
    EXPECT_EQ(schedule.nextDeadline(), t0 + kTickPeriod);
    schedule.setInterval(0, t0 + 1s);
    EXPECT_FALSE(schedule.running());
}

// Every tick runs 3 ms late; the deadlines stay where the grid puts them
// instead of drifting by 3 ms a tick.
TEST(WindowTicks, LateTicksDoNotShiftTheGrid) {
    TickSchedule schedule;
    schedule.setInterval(1, t0);
    for (int n = 1; n <= 6400; ++n) {
        const TickClock::time_point due = schedule.nextDeadline();
        ASSERT_EQ(due, t0 + n * kTickPeriod) << "tick " << n;
        ASSERT_EQ(schedule.tickRan(due + 3ms), due);
    }
}

// The game asks for its interval again and again; that must not move the
// ticks.
TEST(WindowTicks, SettingTheIntervalAgainKeepsTheGrid) {
    TickSchedule schedule;
    schedule.setInterval(1, t0);
    schedule.tickRan(t0 + kTickPeriod);
    schedule.setInterval(1, t0 + kTickPeriod + 5ms);
    EXPECT_EQ(schedule.nextDeadline(), t0 + 2 * kTickPeriod);
}

TEST(WindowTicks, ShortDelaysAreMadeUpLongStallsStartAFreshGrid) {
    const struct {
        const char* what;
        TickClock::duration late;
        bool freshGrid;
    } cases[] = {
        {"on time", 0ms, false},
        {"two periods late", 2 * kTickPeriod, false},
        {"just within the limit", zk::ui::kStallPeriods * kTickPeriod, false},
        {"just past the limit", zk::ui::kStallPeriods * kTickPeriod + 1ns, true},
        {"a long stall", 30s, true},
    };
    for (const auto& c : cases) {
        TickSchedule schedule;
        schedule.setInterval(1, t0);
        const TickClock::time_point now = t0 + kTickPeriod + c.late;
        schedule.tickRan(now);
        const TickClock::time_point expected =
            c.freshGrid ? now + kTickPeriod : t0 + 2 * kTickPeriod;
        EXPECT_EQ(schedule.nextDeadline(), expected) << c.what;
    }
}

TEST(WindowTicks, RestartLaysTheGridFromNow) {
    TickSchedule schedule;
    schedule.setInterval(1, t0);
    schedule.tickRan(t0 + kTickPeriod);
    const TickClock::time_point closed = t0 + 10s;
    schedule.restart(closed);
    EXPECT_EQ(schedule.nextDeadline(), closed + kTickPeriod);
    schedule.tickRan(closed + kTickPeriod);
    EXPECT_EQ(schedule.nextDeadline(), closed + 2 * kTickPeriod);
}

}  // namespace
