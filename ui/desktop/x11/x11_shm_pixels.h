// The game window's frames on X11, in memory shared with the X server
// (MIT-SHM), handed over without waiting for an answer.
//
// A frame's rectangles go to the server as PutImage requests on SDL's own
// connection, the last of them asking for a completion event, and the game
// goes back to sleep. The pixels are not drawn over until the server has
// read them: by the next tick SDL has long since read that event from the
// connection, which tells Xlib how far the server has got, and only when
// it has not does the game wait for the server (XSync) as SDL would have
// done every time.
#pragma once

#include "ui/desktop/window_pixels.h"

#include <memory>

namespace zk::ui {

// Null where it cannot be done, and SDL's way serves instead: another video
// driver than x11, a server without MIT-SHM or on another machine (whose
// memory it cannot share), a visual that is not 32 bits of red, green and
// blue a pixel in this machine's byte order.
std::unique_ptr<WindowPixels> x11ShmPixels(SDL_Window& window);

}  // namespace zk::ui
