// How large the desktop wants the playfield: a whole scale factor, 2 on a
// desktop set to 200 %.
//
// On X11 the desktop says so in the X resource database: Xft.dpi, 96 at
// 100 %. On Wayland the window's own surface comes in the output's pixels,
// and the playfield is drawn at whatever whole factor it holds.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

namespace zk::ui {

// Xft.dpi from the text of an X resource database ("Xft.dpi:\t192\n..."),
// if it is set to a positive number.
std::optional<double> xftDpi(std::string_view resources);

// The whole factor for a screen of `dpi`: dpi / 96 rounded to the nearest
// whole number, halves up, and never below 1.
int scaleForDpi(double dpi);

// The largest factor up to `wanted` at which a window of width x height
// (at factor 1) fits `usable`, the screen's area free of panels; at least 1.
int fittingScale(int wanted, int width, int height, const SDL_Rect& usable);

// The factor the desktop asks for, from the X server SDL uses (Xft.dpi);
// 1 where there is none to ask or it does not say.
int desktopScale();

}  // namespace zk::ui
