// Every character the window may have to draw, so the font can be checked
// for all of them before the window opens.
#pragma once

#include <string>

namespace zk::ui {

// The title panel's lines, as the game's own title drawing prints them, and
// every character the two labels can show: the reel digits and the ball
// counter ("持ち球", digits, the minus sign and the space). UTF-8.
std::string everyTextTheGameShows();

}  // namespace zk::ui
