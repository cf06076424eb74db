// How every window of the game draws: SDL's own software rasteriser, writing
// straight into the window's framebuffer, which SDL hands to the display
// server through shared memory where it can.
//
// The playfield is 326 x 307 pixels of opaque pictures and two labels: the
// CPU draws a whole frame in about 50 us. Asking for a GPU renderer instead
// buys nothing at this size and costs plenty where there is no GPU: on a
// machine that falls back to a CPU OpenGL (llvmpipe) it loaded a shader
// compiler of some 100 MB and tripled the CPU time of a second of play.
// Frames go out the moment a tick has run, never held for the display's
// refresh, which would hold the next tick back.
#pragma once

#include "ui/sdl_handles.h"

namespace zk::ui {

// Call before the window's first frame; returns null with SDL_GetError() set
// when the window cannot be drawn on.
inline RendererPtr createWindowRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window's framebuffer in plain memory, not an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return RendererPtr(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
}

}  // namespace zk::ui
