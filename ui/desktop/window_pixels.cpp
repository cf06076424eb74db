/*
 * Wraps SDL's own window surface. The constructor sets the framebuffer hint before any surface is
 * asked for, surface() fetches it anew on each call, and present() passes the changed rectangles
 * on to SDL.
 */
#include "ui/desktop/window_pixels.h"

#include "ui/desktop/sdl_handles.h"
#include "ui/desktop/window_renderer.h"

#include <string>

namespace zk::ui {

SdlWindowPixels::SdlWindowPixels(SDL_Window& window) : window_(window) { useWindowFramebuffer(); }

SDL_Surface& SdlWindowPixels::surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(&window_);
    if (surface == nullptr) throw Error(std::string("lost the window's pixels: ") + SDL_GetError());
    return *surface;
}

void SdlWindowPixels::present(const SDL_Rect* rects, int count) {
    if (count > 0) SDL_UpdateWindowSurfaceRects(&window_, rects, count);
}

}  // namespace zk::ui
