// ゾルカミナン: the game in its window. It takes no arguments and reads no
// settings; a start-up problem the player can fix is told on one line.
#define SDL_MAIN_HANDLED
#include "ui/game_window.h"
#include "ui/pictures.h"

#include <exception>
#include <iostream>

int main() {
    try {
        zk::ui::GameWindow window(zk::ui::picturesDir());
        window.run();
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "zorukaminan: " << failure.what() << '\n';
        return 1;
    }
}
