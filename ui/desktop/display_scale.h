// How large the desktop wants the playfield: a whole scale factor, 2 on a
// desktop set to 200 %. Each system tells its resolution its own way
// (host::desktopScale); these turn it into the factor the window uses.
#pragma once

#include <SDL.h>

namespace zk::ui {

// The whole factor for a screen of `dpi`: dpi / 96 rounded to the nearest
// whole number, halves up, and never below 1.
int scaleForDpi(double dpi);

// The largest factor up to `wanted` at which a window of width x height
// (at factor 1) fits `usable`, the screen's area free of panels; at least 1.
int fittingScale(int wanted, int width, int height, const SDL_Rect& usable);

}  // namespace zk::ui
