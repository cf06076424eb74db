// The title panel: a picture panel that keeps an image of everything drawn
// on it and, while visible, lies over the whole playfield.
#pragma once

#include "ui/game_font.h"
#include "ui/platform.h"
#include "ui/sdl_handles.h"

namespace zk::ui {

class SdlTitlePanel final : public TitlePanel {
public:
    // Visible, at (0, 0), 510 x 360 and black until the game sets otherwise.
    SdlTitlePanel(SDL_Renderer* renderer, GameFont& font);

    void Visible(bool shown) override { visible_ = shown; }
    void Height(Number pixels) override;
    void Width(Number pixels) override;
    void Move(Number left, Number top) override;
    void BackColor(Rgb colour) override;
    // The panel always keeps its image; the game turns this on before it
    // draws anything, so there is no unkept drawing to tell apart.
    void AutoRedraw(bool) override {}
    void FontSize(double points) override { points_ = points; }
    void FontBold(bool on) override { bold_ = on; }
    void FontItalic(bool on) override { italic_ = on; }
    void ForeColor(Rgb colour) override { fore_ = colour; }
    void CurrentX(Number x) override { x_ = x; }
    void CurrentY(Number y) override { y_ = y; }
    void Print(std::string_view utf8) override;

    // Draws the panel at its place if it is visible; the renderer clips it to
    // the client area.
    void draw();

private:
    void resize(int width, int height);

    SDL_Renderer* renderer_;
    GameFont& font_;
    SurfacePtr image_;     // the kept image, opaque 32-bit
    TexturePtr shown_;     // the image as last uploaded
    bool changed_ = true;  // image_ differs from shown_
    bool visible_ = true;
    SDL_Point place_{0, 0};
    Rgb back_{0, 0, 0};
    Rgb fore_{0, 0, 0};
    double points_ = 8.25;  // the desktop's default panel font size
    bool bold_ = false;
    bool italic_ = false;
    Number x_ = 0;
    Number y_ = 0;
};

}  // namespace zk::ui
