// RAII owners for the SDL handles the window layer uses. Every SDL object
// the game creates is held by one of these, so an early return or an
// exception during start-up never leaks a window, a texture or a font.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace zk::ui {

template <auto Destroy>
struct SdlDeleter {
    template <typename T>
    void operator()(T* handle) const noexcept {
        if (handle != nullptr) Destroy(handle);
    }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_FreeSurface>>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter<TTF_CloseFont>>;
using GameControllerPtr = std::unique_ptr<SDL_GameController, SdlDeleter<SDL_GameControllerClose>>;

// A start-up failure the player can do something about (no display, a
// missing picture, no usable font). main() prints what() on one stderr line
// and exits non-zero.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zk::ui
