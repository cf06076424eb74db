// The playfield drawn from the scene: the background, the sprites, the two
// labels and the title panel, into any SDL renderer. A test draws it into a
// surface in memory with SDL_CreateSoftwareRenderer; the game draws it into
// its window.
#pragma once

#include "ui/game_font.h"
#include "ui/label.h"
#include "ui/pictures.h"
#include "ui/scene.h"
#include "ui/sdl_handles.h"
#include "ui/title_panel.h"

#include <array>
#include <filesystem>

namespace zk::ui {

// The client area of the window, in pixels.
inline constexpr int kClientWidth = 326;
inline constexpr int kClientHeight = 307;

class Playfield final {
public:
    // Loads the pictures from `pictures` (throws Error naming a missing or
    // broken one). The renderer must draw into a kClientWidth x
    // kClientHeight target and outlive the playfield.
    Playfield(SDL_Renderer* renderer, const std::filesystem::path& pictures, GameFont& font);

    // Draws the whole client area as `frame` shows it; the caller presents it.
    void draw(const Frame& frame);

private:
    struct LoadedPicture {
        TexturePtr texture;
        int width = 0;
        int height = 0;
    };

    void drawSprite(const SpriteView& sprite);

    SDL_Renderer* renderer_;
    std::array<LoadedPicture, kPictures.size()> pictures_;
    Label label1_;
    Label label2_;
    TitleImage title_;
};

}  // namespace zk::ui
