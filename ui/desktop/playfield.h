// The playfield drawn from the scene: the background, the sprites, the two
// labels and the title panel, into a 32-bit surface: the window's own
// surface, or one in memory for a test.
//
// It draws at a whole scale factor: every picture enlarged by nearest
// neighbour, the text rendered at the larger size, so a HiDPI screen shows
// the same playfield crisp. And it draws only what changed: it keeps the
// frame it drew last and repaints just the rectangles where the new one
// differs (a sprite's old and new place, a label whose text changed, the
// title panel shown or hidden), which it hands back so that only those
// reach the display.
#pragma once

#include "ui/desktop/game_font.h"
#include "ui/desktop/label.h"
#include "ui/desktop/pictures.h"
#include "ui/contract/playfield_look.h"
#include "ui/contract/playfield_size.h"
#include "ui/desktop/run_picture.h"
#include "ui/contract/scene.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/desktop/title_panel.h"

#include <array>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace zk::ui {

// The reel display's look: a white window framed in dark grey, red digits.
extern const LabelLook kLabel1Look;
// The ball counter's: white on black, from the left edge.
extern const LabelLook kLabel2Look;
// Every text the reel display can show: the three odd digits 111 to 999.
const std::vector<std::string>& reelTexts();

class Playfield final {
public:
    // Loads the pictures from `pictures` (throws Error naming a missing or
    // broken one). The pictures are readied for the target's format at the
    // first frame, and the reel digits sized to fit their label when first
    // shown: the title panel hides them at the start.
    Playfield(const std::filesystem::path& pictures, GameFont& font, int scale = 1);

    int scale() const { return scale_; }
    // The em height of the reel digits at scale 1.
    int reelTextPixels() { return label1_.textPixels(); }

    // Draws `frame` into `target`, a surface of kClientWidth x kClientHeight
    // times the scale (the window's place for the playfield; smaller if a
    // desktop squeezes the window, and then what fits is drawn): only
    // where it differs from the frame drawn last, or all of it if `whole`
    // is set, if this is the first frame or the target is another than
    // last time. Returns the rectangles of the target it repainted, empty
    // when nothing changed.
    const std::vector<SDL_Rect>& draw(const Frame& frame, SDL_Surface& target, bool whole = false);

private:
    // What the last frame drawn showed, as far as drawing goes.
    struct Shown {
        std::array<SpriteView, kSpriteCount> sprites;
        std::array<SDL_Rect, kSpriteCount> areas;  // each sprite's, in client pixels
        ShortText label1;
        ShortText label2;
        bool titleVisible = false;
        SDL_Rect titleArea{};
        std::uint64_t titleRevision = 0;
    };

    void findChanges(const Frame& frame);
    void compose(const Frame& frame, SDL_Surface& target, const SDL_Rect& area);
    void preparePictures(const SDL_PixelFormat& format);
    SDL_Rect spriteArea(const SpriteView& sprite) const;

    std::filesystem::path pictures_;
    int scale_;
    // The pictures as loaded (until the first frame), and enlarged in the
    // target's format.
    std::array<SurfacePtr, kPictures.size()> loaded_;
    std::array<SurfacePtr, kPictures.size()> ready_;
    // The background, mostly black, as runs of colour.
    RunPicture background_;
    Uint32 readyFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    Label label1_;
    Label label2_;
    TitlePainter title_;
    std::optional<Shown> shown_;
    // The sprites' areas in the frame being drawn, worked out once a frame.
    std::array<SDL_Rect, kSpriteCount> areas_{};
    const SDL_Surface* target_ = nullptr;
    std::vector<SDL_Rect> changed_;  // client pixels
    std::vector<SDL_Rect> painted_;  // target pixels
    // compose's own: the sprites shown in the area (their place in the
    // stack and the part of the area they cover), and the pieces of the
    // area a layer shows in.
    std::vector<std::pair<std::size_t, SDL_Rect>> covering_;
    std::vector<SDL_Rect> pieces_;
    std::vector<SDL_Rect> cut_;
};

}  // namespace zk::ui
