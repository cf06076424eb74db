// The size of the playfield: the window's client area, in pixels at scale 1.
#pragma once

namespace zk::ui {

inline constexpr int kClientWidth = 326;
inline constexpr int kClientHeight = 307;

}  // namespace zk::ui
