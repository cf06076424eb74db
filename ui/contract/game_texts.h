// Every character the window may have to draw, so the font can be checked
// for all of them before the window opens.
#pragma once

#include <string>
#include <string_view>

namespace zk::ui {

// The one button of the game-over box.
inline constexpr std::string_view kOkButtonText = "OK";

// The title panel's lines, as the game's own title drawing prints them;
// every character the two labels can show: the reel digits and the ball
// counter ("持ち球", digits, the minus sign and the space); and the game-over
// box: its title, its prompt with any score, and its button. UTF-8.
std::string everyTextTheGameShows();

}  // namespace zk::ui
