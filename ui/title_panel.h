// The title panel drawn from the scene: an opaque image of its back colour
// and printed lines, kept until the drawing changes, and shown over the
// whole playfield while visible. Only the part inside the client area is
// ever seen, so only that part is kept.
#pragma once

#include "ui/game_font.h"
#include "ui/scene.h"
#include "ui/sdl_handles.h"

#include <cstdint>

namespace zk::ui {

// Where a visible panel shows, in client pixels: its place and size cut to
// the client area. Empty (w or h 0) if none of it lies inside.
SDL_Rect titleArea(const TitleView& title);

class TitleImage final {
public:
    TitleImage(GameFont& font, int scale);

    // The panel's image at the scale in `format`, covering titleArea(title).
    SDL_Surface& image(const TitleView& title, const SDL_PixelFormat& format);

private:
    void render(const TitleView& title, const SDL_PixelFormat& format);

    GameFont& font_;
    int scale_;
    SurfacePtr image_;
    // The drawing and the area that image_ shows.
    std::uint64_t revision_ = 0;
    SDL_Rect area_{};
};

}  // namespace zk::ui
