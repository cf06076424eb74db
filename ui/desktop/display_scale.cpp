/*
 * Turns a screen's DPI, its usable area and a window's size into whole scale factors and the
 * playfield's centred place in the window.
 */
#include "ui/desktop/display_scale.h"

#include <algorithm>
#include <cmath>

namespace zk::ui {

int scaleForDpi(double dpi) {
    constexpr double kBaseDpi = 96.0;
    // Adding 0.5 before the floor rounds halves up: 144 dpi gives 1.5 + 0.5, so a scale of 2.
    return std::max(1, static_cast<int>(std::floor(dpi / kBaseDpi + 0.5)));
}

int fittingScale(int wanted, int width, int height, const SDL_Rect& usable) {
    int scale = std::max(wanted, 1);
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
    return scale;
}

PlayfieldPlace placePlayfield(int width, int height) {
    PlayfieldPlace place;
    // For example, a 700 x 640 window gives min(700/326, 640/307) = min(2, 2) = 2, so the origin
    // is ((700 - 652)/2, (640 - 614)/2) = (24, 13).
    place.scale = std::max(1, std::min(width / kClientWidth, height / kClientHeight));
    place.origin = {std::max(0, (width - kClientWidth * place.scale) / 2),
                    std::max(0, (height - kClientHeight * place.scale) / 2)};
    return place;
}

}  // namespace zk::ui
