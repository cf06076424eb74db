#include "ui/lost_display.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace zk::ui {

namespace {

// Xlib calls this when the connection breaks (the server was stopped or
// crashed, the socket was cut) and never lets the program go on talking to
// it. Nothing may touch the server any more: the destructors and SDL_Quit's
// atexit work would close windows on the dead connection and land here
// again, so the program leaves with _exit. The line is written with one
// write(), as nothing of the C++ streams may be relied on mid-failure.
int lostDisplay(Display* display) {
    char line[256];
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    const bool named = name != nullptr && name[0] != '\0';
    const int length = std::snprintf(line, sizeof line,
                                     "zorukaminan: lost the display%s%s (the X server closed the "
                                     "connection)\n",
                                     named ? " " : "", named ? name : "");
    if (length > 0) {
        const auto size = static_cast<std::size_t>(length) < sizeof line ? static_cast<std::size_t>(length)
                                                                         : sizeof line - 1;
        if (write(STDERR_FILENO, line, size) < 0) {
            // Nowhere left to tell; the exit status still says it.
        }
    }
    _exit(1);
}

}  // namespace

void endOnLostDisplay() {
    // SDL loads the same libX11 the game links, so the handler set here is
    // the one Xlib calls for SDL's own connection.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    XSetIOErrorHandler(lostDisplay);
}

}  // namespace zk::ui
