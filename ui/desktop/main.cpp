// ゾルカミナン: the game in its window. It takes no arguments and reads no
// settings; a start-up problem the player can fix is told on one line.
// (stdio, not iostream: the C++ streams would cost the game their locale
// set-up and a third of a megabyte for two lines of text.)
#define SDL_MAIN_HANDLED
#include "ui/desktop/game_window.h"
#include "ui/desktop/host.h"
#include "ui/desktop/pictures.h"

#include <exception>

int main() {
    try {
        zk::ui::GameWindow window(zk::ui::picturesDir());
        window.run();
        return 0;
    } catch (const std::exception& failure) {
        zk::ui::host::tellPlayer(failure.what());
        return 1;
    }
}
