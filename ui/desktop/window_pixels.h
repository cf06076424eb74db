// Where the game window's frames are drawn, and how they reach the display.
//
// The game draws each frame into memory of its own with the CPU and hands
// the display only the rectangles that changed. SDL does that for any
// window (SDL_GetWindowSurface, SDL_UpdateWindowSurfaceRects), but on X11
// it then waits for the X server to answer after every frame: a round trip
// that wakes the game a second time each tick, for nothing a player sees.
// So where the display allows it the front end hands its frames over
// itself (x11/x11_shm_pixels.h); elsewhere it is SDL's way
// (SdlWindowPixels). host::windowPixels picks.
#pragma once

#include <SDL.h>

#include <memory>

namespace zk::ui {

class WindowPixels {
public:
    virtual ~WindowPixels() = default;
    // The pixels to draw the next frame into, as large as the window's
    // client area is now. Their frame stays what was drawn last until drawn
    // over; a new size (or a new surface) means nothing of it is kept. The
    // surface is the pixels' until the next call. Throws Error when there
    // are none to be had.
    virtual SDL_Surface& surface() = 0;
    // Hands these rectangles of the surface to the display.
    virtual void present(const SDL_Rect* rects, int count) = 0;
    // How the frames go to the display, for the benchmarks' reports.
    virtual const char* name() const = 0;
};

// SDL's own window surface (plain memory, useWindowFramebuffer).
class SdlWindowPixels : public WindowPixels {
public:
    explicit SdlWindowPixels(SDL_Window& window);
    SDL_Surface& surface() override;
    void present(const SDL_Rect* rects, int count) override;
    const char* name() const override { return "SDL window surface"; }

private:
    SDL_Window& window_;
};

}  // namespace zk::ui
