// The title panel drawn from the scene: its back colour and its printed
// lines, over the whole playfield while visible. Only the part inside the
// client area is ever seen. No image of the whole panel is kept: the lines
// are rendered once each (again only when the drawing changes) and painted
// over the back colour wherever the panel is repainted.
#pragma once

#include "ui/desktop/game_font.h"
#include "ui/contract/scene.h"
#include "ui/desktop/sdl_handles.h"

#include <cstdint>
#include <vector>

namespace zk::ui {

// Where a visible panel shows, in client pixels: its place and size cut to
// the client area. Empty (w or h 0) if none of it lies inside.
SDL_Rect titleArea(const TitleView& title);

class TitlePainter final {
public:
    TitlePainter(GameFont& font, int scale);

    // Paints the panel, `scale` times larger, into `target` within its clip
    // rectangle.
    void paint(const TitleView& title, SDL_Surface& target);
    // Lets go of the rendered lines (while the panel is hidden); the next
    // paint renders them again.
    void release();

private:
    struct RenderedLine {
        SurfacePtr glyphs;
        SDL_Point at;  // the first character cell's corner, panel pixels x scale
    };

    void render(const TitleView& title);

    GameFont& font_;
    int scale_;
    std::vector<RenderedLine> lines_;
    bool rendered_ = false;
    std::uint64_t revision_ = 0;  // the drawing lines_ shows
};

}  // namespace zk::ui
