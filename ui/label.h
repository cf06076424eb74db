// A text label of the playfield: a fixed box with a background colour, one
// line of text and, if asked, a border.
#pragma once

#include "ui/game_font.h"
#include "ui/sdl_handles.h"

#include <string>
#include <string_view>

namespace zk::ui {

struct LabelLook {
    SDL_Rect box;        // place and size in client pixels; the text is clipped to it
    SDL_Color back;      // fills the box
    SDL_Color text;
    double points;       // font size
    bool bold;
    bool centred;        // centred across the box, else from its left edge
    bool border;         // a fixed single border, 1 pixel inside the box
};

// The border of a bordered label: a dark line, so a white label reads as a
// framed display window.
inline constexpr SDL_Color kLabelBorder{64, 64, 64, 255};

class Label {
public:
    Label(SDL_Renderer* renderer, GameFont& font, const LabelLook& look);

    // Draws the label with this text. The game writes both labels on every
    // tick, mostly with the text they already show, so only a real change
    // re-renders the text.
    void draw(std::string_view caption);

private:
    void renderText();

    SDL_Renderer* renderer_;
    GameFont& font_;
    LabelLook look_;
    std::string caption_;   // what text_ shows
    bool rendered_ = false; // text_ has been rendered at least once
    TexturePtr text_;       // null for an empty caption
    SDL_Rect textRect_{};   // where text_ goes, before clipping to the box
};

}  // namespace zk::ui
