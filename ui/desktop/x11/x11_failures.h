// What the game does when the X server fails it: the connection lost, or a
// request refused.
#pragma once

namespace zk::ui {

// From now on:
// - losing the connection to the X server ends the program at once: one
//   line on stderr and exit status 1, instead of Xlib's own two lines and
//   an exit() that runs the program's destructors;
// - a message sent to a window that has gone in the meantime is let pass,
//   where Xlib's default would end the program (see the .cpp).
// Call before SDL_Init. SDL puts its own error handler in front of the one
// it finds and puts that one back in SDL_Quit, before it closes its
// connections, so only a handler set first is there to the end. Harmless
// when SDL drives another kind of display: Xlib then has nothing to report.
// Calling it again changes nothing.
void handleX11Failures();

}  // namespace zk::ui
