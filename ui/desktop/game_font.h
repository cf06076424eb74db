// The one typeface of the window: the labels and the title panel all write
// in a proportional Japanese gothic.
#pragma once

#include "ui/desktop/sdl_handles.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace zk::ui {

// The file of one style of a family, and the styles (TTF_STYLE_BOLD,
// TTF_STYLE_ITALIC) that SDL_ttf has to draw itself because the family has
// no face of its own for them.
struct FaceFile {
    std::string path;
    int index = 0;
    int synthesizedStyle = 0;
};

// A family found installed, with the file to use for each combination of
// bold (1) and italic (2), indexed by that sum.
struct FontFamily {
    std::string name;
    std::array<FaceFile, 4> styles;
};

// The family the game writes in: one with a glyph for every character of
// `text` (UTF-8). Each system finds it its own way (linux/: an installed
// Japanese gothic, through fontconfig). Throws Error, saying what to
// install, when there is none.
FontFamily gameFontFamily(std::string_view text);

// The game's typeface at the sizes and styles asked for, opened once each.
class GameFont {
public:
    // The game's family (gameFontFamily) for `text`. Throws Error, saying
    // what to install, if there is none.
    explicit GameFont(std::string_view text);

    const std::string& family() const { return family_.name; }
    // The face at `points` on a 96-DPI screen drawn `scale` times larger, in
    // the given styles. Throws Error if SDL_ttf cannot open it.
    TTF_Font& at(double points, bool bold, bool italic, int scale = 1) {
        return ofPixels(pixelsForPoints(points) * scale, bold, italic);
    }
    // The face with an em `pixels` high, kept open with its own glyph
    // cache: for the reel digits, which change on every tick of a spin.
    TTF_Font& ofPixels(int pixels, bool bold, bool italic);
    // The face with an em `pixels` high for a text that changes seldom (the
    // title panel, the game-over box, the ball counter, the sizing of the
    // reel digits): one face of each font file, shared, set to the size and
    // style asked for only when they differ from its last. Valid until the
    // next call.
    TTF_Font& shared(int pixels, bool bold, bool italic);
    TTF_Font& sharedAt(double points, bool bold, bool italic, int scale = 1) {
        return shared(pixelsForPoints(points) * scale, bold, italic);
    }

    // The em height in whole pixels of `points` at 96 DPI: the screen
    // resolution the game's layout assumes, rounded as the desktop does.
    static int pixelsForPoints(double points);

private:
    FontPtr openFace(const FaceFile& file, int pixels);

    FontFamily family_;
    std::map<std::tuple<int, bool, bool>, FontPtr> open_;
    struct SharedFace {
        FontPtr face;
        int pixels = 0;
        int style = 0;
    };
    std::map<std::pair<std::string, int>, SharedFace> shared_;
};

}  // namespace zk::ui
