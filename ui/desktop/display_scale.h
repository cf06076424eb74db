// How large the playfield is drawn: a whole scale factor, 2 on a desktop
// set to 200 %, and as large as a window made larger or a whole screen
// holds. Each system tells its resolution its own way
// (host::desktopScale); these turn it into the factor the window uses.
#pragma once

#include "ui/contract/playfield_size.h"

#include <SDL.h>

namespace zk::ui {

// The whole factor for a screen of `dpi`: dpi / 96 rounded to the nearest
// whole number, halves up, and never below 1.
int scaleForDpi(double dpi);

// The largest factor up to `wanted` at which a window of width x height
// (at factor 1) fits `usable`, the screen's area free of panels; at least 1.
int fittingScale(int wanted, int width, int height, const SDL_Rect& usable);

// Where the playfield goes in a window's pixels: drawn `scale` times
// larger with its top-left corner at `origin`, the rest of the window black.
struct PlayfieldPlace {
    int scale = 1;
    SDL_Point origin{0, 0};

    // The playfield's pixels in the window.
    SDL_Rect area() const { return {origin.x, origin.y, kClientWidth * scale, kClientHeight * scale}; }
    friend bool operator==(const PlayfieldPlace& a, const PlayfieldPlace& b) {
        return a.scale == b.scale && a.origin.x == b.origin.x && a.origin.y == b.origin.y;
    }
};

// The playfield in a window of width x height pixels: at the largest whole
// scale that fits it, at least 1, centred (halves of a pixel to the top
// and left). A window smaller than the playfield shows its top-left part.
PlayfieldPlace placePlayfield(int width, int height);

}  // namespace zk::ui
