// The desktop on Linux: X11 or Wayland, chosen by SDL.
#include "ui/desktop/host.h"

#include "ui/desktop/display_scale.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/desktop/wayland/wayland_seat.h"
#include "ui/desktop/x11/x11_failures.h"
#include "ui/desktop/x11/x11_shm_pixels.h"
#include "ui/desktop/x11/xft_dpi.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

namespace zk::ui::host {

namespace {

// Holds stderr shut while SDL looks for a display. SDL tries every display
// system it knows, and the ones that are not there complain on stderr
// (libwayland does, without XDG_RUNTIME_DIR), which would bury the one line
// that tells the player what is wrong.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

}  // namespace

void startVideo() {
    handleX11Failures();
    int started = 0;
    std::string noSeat;
    {
        const QuietStderr quiet;
        noSeat = avoidWaylandWithoutSeat();
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        throw Error("cannot open a window: " + (noSeat.empty() ? "" : noSeat + ", and ") + SDL_GetError());
    }
}

int desktopScale() {
    // On Wayland the window's surface comes in the output's pixels, and the
    // playfield is drawn at whatever whole factor it holds.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return 1;
    const std::optional<double> dpi = serverXftDpi();
    return dpi ? scaleForDpi(*dpi) : 1;
}

std::unique_ptr<WindowPixels> windowPixels(SDL_Window& window) {
    if (std::unique_ptr<WindowPixels> shared = x11ShmPixels(window)) return shared;
    return std::make_unique<SdlWindowPixels>(window);
}

void tellPlayer(std::string_view line) {
    std::fprintf(stderr, "zorukaminan: %.*s\n", static_cast<int>(line.size()), line.data());
}

bool answer(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

}  // namespace zk::ui::host
