#include "ui/desktop/game_font.h"

#include <cmath>
#include <utility>

namespace zk::ui {

GameFont::GameFont(std::string_view text) : family_(gameFontFamily(text)) {}

int GameFont::pixelsForPoints(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

FontPtr GameFont::openFace(const FaceFile& file, int pixels) {
    // SDL_ttf's point at its default 72 DPI is one pixel, so the em height
    // in pixels goes in as the point size.
    FontPtr face(TTF_OpenFontIndex(file.path.c_str(), pixels, file.index));
    if (!face) throw Error("cannot open the font " + file.path + ": " + TTF_GetError());
    TTF_SetFontStyle(face.get(), file.synthesizedStyle);
    return face;
}

namespace {
int styleOf(bool bold, bool italic) { return (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0); }
}  // namespace

TTF_Font& GameFont::ofPixels(int pixels, bool bold, bool italic) {
    auto [place, added] = open_.try_emplace({pixels, bold, italic});
    if (added) {
        try {
            place->second = openFace(family_.styles[styleOf(bold, italic)], pixels);
        } catch (...) {
            open_.erase(place);
            throw;
        }
    }
    return *place->second;
}

TTF_Font& GameFont::shared(int pixels, bool bold, bool italic) {
    const FaceFile& file = family_.styles[styleOf(bold, italic)];
    SharedFace& shared = shared_[{file.path, file.index}];
    if (!shared.face) {
        shared.face = openFace(file, pixels);
    } else if (shared.pixels != pixels && TTF_SetFontSize(shared.face.get(), pixels) != 0) {
        throw Error("cannot size the font " + file.path + ": " + TTF_GetError());
    }
    // Either change empties the face's glyph cache, so neither is made
    // without need.
    shared.pixels = pixels;
    if (shared.style != file.synthesizedStyle) TTF_SetFontStyle(shared.face.get(), file.synthesizedStyle);
    shared.style = file.synthesizedStyle;
    return *shared.face;
}

}  // namespace zk::ui
