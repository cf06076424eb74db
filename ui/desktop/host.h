// What the desktop front end needs from the system under it. The window,
// the drawing, the keys and the pads are SDL's and the same everywhere;
// these few things are not, and each system has them in a folder of its
// own (linux/ with x11/ and wayland/, windows/), which the build picks. The
// font and the pictures' folder are declared beside their users
// (gameFontFamily in game_font.h, picturesDir in pictures.h) and defined
// there too.
#pragma once

#include "ui/desktop/window_pixels.h"

#include <memory>
#include <string_view>

namespace zk::ui::host {

// Starts SDL's video (SDL_Init(SDL_INIT_VIDEO)) as this system needs it.
// Throws Error, saying what the player can do, when no display opens.
void startVideo();

// The whole factor the desktop asks the playfield to be drawn at: 1 at
// 100 %, 2 at 200 %. Call once the video has started.
int desktopScale();

// Where the game window's frames are drawn and how they reach the display
// (window_pixels.h): the system's own way where it has a better one than
// SDL's, else SDL's.
std::unique_ptr<WindowPixels> windowPixels(SDL_Window& window);

// Tells the player why the game cannot start or go on: a line on standard
// error, and where a player may well see no standard error, more.
void tellPlayer(std::string_view line);

// Gives the player the answer to --help or --version, `text` with its
// newlines: on standard output, or where the program has none (a windowed
// program on Windows, started from Explorer or a console prompt), where the
// player sees it. False if it could not be given (a full disk, a closed
// pipe).
bool answer(std::string_view text);

}  // namespace zk::ui::host
