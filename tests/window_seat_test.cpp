// Which of SDL's video drivers the game leaves SDL to try when the Wayland
// desktop has no seat: every driver named but Wayland. (The real program
// against a seatless compositor is checked in tests/wayland/.)
#include "ui/desktop/wayland/wayland_seat.h"

#include <gtest/gtest.h>

namespace {

TEST(WaylandWithoutSeat, OtherDriversAreLeftToSdl) {
    struct Case {
        const char* named;     // SDL_VIDEODRIVER; "" when not set
        const char* expected;  // what SDL is told to try instead
    };
    const Case cases[] = {
        {"", "x11"},  // SDL's own choice: X11 is the one other desktop driver
        {"wayland", ""},
        {"Wayland", ""},  // SDL reads the names in any case
        {"wayland,x11", "x11"},
        {"x11,WAYLAND,offscreen", "x11,offscreen"},
        {"wayland,,x11,", "x11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        EXPECT_EQ(zk::ui::driversWithoutWayland(c.named), c.expected);
    }
}

}  // namespace
