// The game window's first frame reaches the screen by itself: it is handed
// to the display once the window is shown, before the window hears any
// event. A frame drawn while the window is hidden is lost, and a window that
// then waits for the desktop to ask for the next one may wait for ever: on
// Wayland a window appears only with its first frame, and sway sends
// nothing until then.
//
// SDL's offscreen driver stands in for the display. This program is linked
// with -Wl,--wrap=SDL_UpdateWindowSurfaceRects, so every frame the window
// code hands to the display passes through here first, with the window's
// flags at that moment.
#include "ui/desktop/game_window.h"
#include "ui/desktop/pictures.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

namespace {

struct Handed {
    Uint32 flags;  // the window's, as the frame was handed over
    int rects;
};
std::vector<Handed> handed;

}  // namespace

extern "C" int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);

extern "C" int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    handed.push_back({SDL_GetWindowFlags(window), count});
    return __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
}

namespace {

TEST(WindowShow, FirstFrameIsHandedOverOnceTheWindowIsShown) {
    // Named, so the game takes the driver as meant; the window's surface
    // plain memory, with no OpenGL behind it (its drivers leak).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    handed.clear();
    zk::ui::GameWindow window(zk::ui::picturesDir());

    // Nothing has run the loop yet: no expose, no key, no tick.
    ASSERT_FALSE(handed.empty()) << "no frame was handed to the display";
    bool shownFrame = false;
    for (const Handed& frame : handed) {
        if ((frame.flags & SDL_WINDOW_SHOWN) != 0 && frame.rects > 0) shownFrame = true;
    }
    EXPECT_TRUE(shownFrame) << "every frame was handed over while the window was hidden";
    EXPECT_NE(SDL_GetWindowFlags(window.window()) & SDL_WINDOW_SHOWN, 0u);
}

}  // namespace
