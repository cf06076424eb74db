// Keeps SDL away from a Wayland desktop that has no seat.
//
// A seat is the Wayland name for a user's keyboard and pointer. A compositor
// with none announces no wl_seat at all (weston's headless backend is one),
// and SDL 2.26's Wayland driver then crashes inside SDL_Init with a write
// through a null pointer: the game would die with a segmentation fault and
// not a word. Asking the compositor first costs one round trip.
#pragma once

#include <string>
#include <string_view>

namespace zk::ui {

// Whether the Wayland display that libwayland finds (WAYLAND_DISPLAY in
// XDG_RUNTIME_DIR) announces no wl_seat. False when there is no Wayland
// display to reach, or it has a seat.
bool waylandWithoutSeat();

// SDL_VIDEODRIVER's list of drivers ("x11", "wayland,x11") without the
// Wayland driver; for no list at all (SDL's own choice), the one other
// driver that shows a window on a Linux desktop, X11.
std::string driversWithoutWayland(std::string_view named);

// Call before SDL_Init. If the Wayland display has no seat, tells SDL to
// leave its Wayland driver out (SDL_HINT_VIDEODRIVER) and returns why, for
// the message should no other driver open a window; else returns "".
// Throws Error if the game was told to use Wayland and nothing else.
std::string avoidWaylandWithoutSeat();

}  // namespace zk::ui
