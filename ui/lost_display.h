// What the game does when its display goes away under it.
#pragma once

namespace zk::ui {

// From now on, losing the connection to the X server ends the program at
// once: one line on stderr and exit status 1, instead of Xlib's own two
// lines and an exit() that runs the program's destructors. Does nothing when
// SDL drives another kind of display. Call once SDL's video has started.
void endOnLostDisplay();

}  // namespace zk::ui
