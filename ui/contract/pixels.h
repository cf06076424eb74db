// Game numbers as SDL pixel coordinates.
#pragma once

#include "ui/contract/platform.h"

#include <algorithm>

namespace zk::ui {

// The game's positions are small whole numbers, but a Number is 64 bits;
// anything far outside the window is as out of sight as the edge of this
// range, and stays clear of int overflow in SDL's rectangle sums.
inline int toPixels(Number n) {
    constexpr Number kFar = 1 << 20;
    return static_cast<int>(std::clamp(n, -kFar, kFar));
}

}  // namespace zk::ui
