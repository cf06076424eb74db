// How the windows of the game get their pixels to the display: drawn by the
// CPU into the window's own surface, which SDL hands to the display server
// through shared memory where it can. The game window draws into that
// surface itself; the game-over box (and the benchmarks' empty window) use
// SDL's software renderer, which draws into the same kind of surface.
//
// The playfield is 326 x 307 pixels of opaque pictures and two labels.
// Asking for a GPU instead buys nothing at this size and costs plenty where
// there is none: on a machine that falls back to a CPU OpenGL (llvmpipe) it
// loaded a shader compiler of some 100 MB and tripled the CPU time of a
// second of play. Frames go out the moment a tick has run, never held for
// the display's refresh, which would hold the next tick back.
#pragma once

#include "ui/desktop/sdl_handles.h"

#include <string_view>

namespace zk::ui {

// Call before a window's surface is first asked for. On X11 the surface is
// then plain shared memory that the server reads: left to itself, SDL would
// put an OpenGL texture behind it. Elsewhere (Wayland) that texture is the
// only way SDL has to give a window a surface, so it is left alone.
inline void useWindowFramebuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
}

// Call before the window's first frame; returns null with SDL_GetError() set
// when the window cannot be drawn on.
inline RendererPtr createWindowRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    useWindowFramebuffer();
    return RendererPtr(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
}

}  // namespace zk::ui
