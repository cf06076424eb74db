// The one typeface of the window: the labels and the title panel all write
// in a proportional Japanese gothic, found through fontconfig.
#pragma once

#include "ui/sdl_handles.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace zk::ui {

// The faces the game will write in, best first: the face it was designed
// with, then the gothics a Debian desktop can install in its place. Only
// these will do: a Latin face would show the Japanese texts as empty boxes.
inline constexpr std::array<std::string_view, 5> kGameFamilies{
    "ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "VL PGothic", "Noto Sans CJK JP"};

// The Debian package that provides a face of kGameFamilies.
inline constexpr std::string_view kFontPackage = "fonts-ipafont-gothic";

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

// The first of `families` that fontconfig has installed and whose every
// face in use has a glyph for each character of `text` (UTF-8). A family is
// taken only under its own name: fontconfig answers any name with some face,
// and a substitute would not be the face asked for.
std::optional<FontFamily> findFontFamily(std::span<const std::string_view> families,
                                         std::string_view text);

// The game's typeface at the sizes and styles asked for, opened once each.
class GameFont {
public:
    // Finds the first of kGameFamilies that can write `text`. Throws Error,
    // naming the package to install, if none can.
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
