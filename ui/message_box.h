// The game-over box.
#pragma once

#include <SDL.h>

#include <string_view>

namespace zk::ui {

// Shows a modal box over `parent` with the prompt, the title, one OK button
// that both Return and Escape press, and no icon; returns when the player
// has closed it. Returns false, with SDL_GetError() telling why, if the box
// could not be shown at all.
bool showModalMessage(SDL_Window* parent, std::string_view prompt, std::string_view title);

}  // namespace zk::ui
