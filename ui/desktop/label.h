// A text label of the playfield: a fixed box with a background colour, one
// line of text and, if asked, a border, drawn as an opaque image of the box.
#pragma once

#include "ui/desktop/game_font.h"
#include "ui/contract/playfield_look.h"
#include "ui/desktop/sdl_handles.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zk::ui {

struct LabelLook {
    SDL_Rect box;        // place and size in client pixels; the text is clipped to it
    SDL_Color back;      // fills the box
    SDL_Color text;
    double points;       // font size, the largest the text is drawn at
    bool bold;
    bool centred;        // centred across the box, else from its left edge
    bool border;         // a fixed single border, 1 pixel inside the box
    // A text that changes on every tick gets a face of its own, whose glyph
    // cache it keeps; the others share one (GameFont::shared).
    bool ownFace;
};

// The border of a bordered label (ui/contract/playfield_look.h), for SDL.
inline constexpr SDL_Color kLabelBorder{kLabelBorderColour.r, kLabelBorderColour.g, kLabelBorderColour.b, 255};

// The em height, in pixels at the 96-DPI size, at which every one of
// `texts` shows whole in the label: at least one pixel clear of its border
// (or of its edge) on every side. It is the label's own size if that will
// do, else the largest smaller one; one size for all the texts, so they do
// not change size as they change. Throws Error if not even 1 pixel will do.
int fittingTextPixels(GameFont& font, const LabelLook& look, std::span<const std::string> texts);

class Label {
public:
    // A label drawn `scale` times larger, its text with an em `textPixels`
    // high at scale 1, rendered at `textPixels` x `scale`.
    Label(GameFont& font, const LabelLook& look, int scale, int textPixels);
    // The same, its text at the size at which every one of `texts` fits
    // (fittingTextPixels), worked out when the label is first drawn.
    Label(GameFont& font, const LabelLook& look, int scale, std::span<const std::string> texts);

    // The em height its text is drawn at, at scale 1.
    int textPixels();

    // The label showing `caption` in `format`: its box at the scale, opaque.
    // The game writes both labels on every tick, mostly with the text they
    // already show, so only a change of text (or format) renders it anew.
    SDL_Surface& image(std::string_view caption, const SDL_PixelFormat& format);

    // Where the label's box, in client pixels, shows anything different
    // for `to` than for `from`. For a label of known texts (the reel) that
    // is the ink of the two, which is all their images differ in: a spin
    // changes a third of the box's pixels at most, and the rest need not go
    // to the display again. For another, the whole box.
    SDL_Rect changedArea(std::string_view from, std::string_view to);

private:
    void render(const SDL_PixelFormat& format);
    // The text's ink as SDL_ttf renders it in the label's face: where it
    // lies in the rendering, and its coverage there, one byte a pixel.
    struct Ink {
        SDL_Rect box{};
        std::vector<Uint8> coverage;
    };
    TTF_Font& face();
    Ink renderInk(const std::string& text);
    // The ink of one of the label's known texts (`fitTexts_`), kept for
    // good once rendered.
    const Ink& inkOf(const std::string& text);
    // The ink of any text, kept among the last few drawn.
    const Ink& recentInkOf(const std::string& text);
    // Where an ink goes in the label's image.
    SDL_Rect placed(const Ink& ink) const;
    // Draws a text into the label's image from its ink.
    void drawInk(const Ink& ink);

    GameFont& font_;
    LabelLook look_;
    int scale_;
    int textPixels_;  // 0 until fitted to fitTexts_
    std::span<const std::string> fitTexts_;
    std::string caption_;  // what image_ shows
    SurfacePtr image_;
    // The known texts' ink, by text, kept once rendered: a few hundred
    // bytes each at 1x.
    std::unordered_map<std::string, Ink> inks_;
    // A label of any text (the ball counter) keeps the ink of the last
    // texts it drew, the most recent last: the count goes down a ball a
    // shot and up by a few, and shaping and rendering a text anew (some
    // 50 us in play) costs far more than drawing it from its ink. In play
    // most counts come back within this many; each is at most 1.6 KB at 1x
    // (14 KB at 3x).
    static constexpr std::size_t kRecentTexts = 32;
    std::vector<std::pair<std::string, Ink>> recent_;
    // A scratch image to draw an ink with.
    SurfacePtr inkImage_;
};

}  // namespace zk::ui
