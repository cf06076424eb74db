// How the playfield is put together, in plain numbers for every front end
// that draws it: the order in which the sprites stack and how the two
// labels look. The desktop (ui/desktop/playfield.cpp) and the browser page (through
// web/glue.cpp) both draw from these, so there is one definition of each.
#pragma once

#include "ui/contract/scene.h"

#include <array>

namespace zk::ui {

// The stacking order, bottom first; the background lies under all of it
// and the title panel, while visible, over all of it.
//
// Labels lie lowest: the pockets never reach them, and the balls that fall
// across the reel display and the ball counter stay in sight over them. The
// pockets come next, then the launch spring, whose last coil row lies on
// the top row of the counter and shows whole. The balls lie on top of
// everything, lower-numbered balls over higher ones, so a ball is never
// lost behind a pocket it flies past or the spring it drops by.
inline constexpr std::array kSpriteStack{
    star(2), star(1), star(0), gate(2), gate(1), gate(0), SpriteId::cue,
    ball(4), ball(3), ball(2), ball(1), ball(0),
};
static_assert(kSpriteStack.size() == kSpriteCount, "every sprite has its place in the stack");

// A label's place and size in client pixels; its text is clipped to it.
struct LabelBox {
    int x, y, w, h;
};

struct LabelStyle {
    LabelBox box;
    Rgb back;       // fills the box
    Rgb text;
    double points;  // font size, the largest the text is drawn at
    bool bold;
    bool centred;   // centred across the box, else from its left edge
    bool border;    // a fixed single border, 1 pixel inside the box
};

// The reel display: a white window framed in dark grey, red digits.
inline constexpr LabelStyle kLabel1Style{{152, 152, 57, 35}, {255, 255, 255}, {255, 0, 0}, 24.0, true, true, true};
// The ball counter: white on black, from the left edge.
inline constexpr LabelStyle kLabel2Style{{0, 288, 97, 25}, {0, 0, 0}, {255, 255, 255}, 14.25, false, false, false};

// The border of a bordered label: a dark line, so a white label reads as a
// framed display window.
inline constexpr Rgb kLabelBorderColour{64, 64, 64};

}  // namespace zk::ui
