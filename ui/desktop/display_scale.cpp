#include "ui/desktop/display_scale.h"

#include <algorithm>
#include <cmath>

namespace zk::ui {

int scaleForDpi(double dpi) {
    constexpr double kBaseDpi = 96.0;
    return std::max(1, static_cast<int>(std::floor(dpi / kBaseDpi + 0.5)));
}

int fittingScale(int wanted, int width, int height, const SDL_Rect& usable) {
    int scale = std::max(wanted, 1);
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
    return scale;
}

}  // namespace zk::ui
