// The title panel drawn from the scene: the image of its back colour and
// printed lines, kept until the drawing changes, and shown over the whole
// playfield while visible.
#pragma once

#include "ui/game_font.h"
#include "ui/scene.h"
#include "ui/sdl_handles.h"

namespace zk::ui {

class TitleImage final {
public:
    TitleImage(SDL_Renderer* renderer, GameFont& font);

    // Draws the panel at its place if it is visible; the renderer clips it
    // to the client area.
    void draw(const TitleView& title);

private:
    void render(const TitleView& title);

    SDL_Renderer* renderer_;
    GameFont& font_;
    TexturePtr image_;              // the panel as last rendered
    bool rendered_ = false;
    std::uint64_t revision_ = 0;    // the drawing image_ shows
};

}  // namespace zk::ui
