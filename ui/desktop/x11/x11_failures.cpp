#include "ui/desktop/x11/x11_failures.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>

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

XErrorHandler passOn = nullptr;  // Xlib's default: prints the error and exits

// Two requests can find their window changed by the time the server gets
// them, and neither failure matters:
// - While SDL waits for events, each event it adds wakes it with a message
//   to the game window, sent on a second connection of its own. At quit, the
//   window's destruction on the main connection can reach the server first,
//   and the server answers BadWindow. SDL reads the answer in SDL_Quit, and
//   Xlib's default handler printed it and ended the game with status 1
//   after a perfectly ordinary close (about one close in six while keys
//   were pouring in on a busy machine). The message finds nobody to wake.
// - SDL gives the keyboard to a window after checking that it is shown; if
//   the desktop hides it in between, the server answers BadMatch. The
//   window simply does not get the keyboard.
// Every other error goes on to Xlib's default, as before.
int onXError(Display* display, XErrorEvent* error) {
    const bool windowWentAway =
        (error->request_code == X_SendEvent && error->error_code == BadWindow) ||
        (error->request_code == X_SetInputFocus &&
         (error->error_code == BadWindow || error->error_code == BadMatch));
    if (windowWentAway) return 0;
    return passOn != nullptr ? passOn(display, error) : 0;
}

}  // namespace

void handleX11Failures() {
    // SDL loads the same libX11 the game links, so the handlers set here are
    // the ones Xlib calls for SDL's own connections.
    XSetIOErrorHandler(lostDisplay);
    const XErrorHandler previous = XSetErrorHandler(onXError);
    // Called again, it finds its own handler in place: handing errors on to
    // that would have the handler call itself for ever.
    if (previous != onXError) passOn = previous;
}

}  // namespace zk::ui
