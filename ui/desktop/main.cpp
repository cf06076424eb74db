// ゾルカミナン: the game in its window. It reads its command line
// (options.h) and no settings; a start-up problem the player can fix is
// told on one line.
// (stdio, not iostream: the C++ streams would cost the game their locale
// set-up and a third of a megabyte for two lines of text.)
#define SDL_MAIN_HANDLED
#include "ui/desktop/game_window.h"
#include "ui/desktop/host.h"
#include "ui/desktop/options.h"
#include "ui/desktop/pictures.h"

#include <exception>
#include <string>
#include <string_view>

namespace {

// Gives the answer to --help or --version; exit status 1 if it could not
// be given (a full disk, a closed pipe).
int answer(std::string_view text) {
    if (zk::ui::host::answer(text)) return 0;
    zk::ui::host::tellPlayer("cannot write to standard output");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const zk::ui::CommandLine line = zk::ui::readCommandLine(argc, argv);
    switch (line.action) {
    case zk::ui::CommandLine::Action::help:
        return answer(zk::ui::usageText());
    case zk::ui::CommandLine::Action::version:
        return answer(std::string(zk::ui::versionText()) + "\n");
    case zk::ui::CommandLine::Action::refuse:
        zk::ui::host::tellPlayer(line.refusal);
        return zk::ui::kBadUsage;
    case zk::ui::CommandLine::Action::play:
        break;
    }
    try {
        zk::ui::GameWindow window(zk::ui::picturesDir(), line.window);
        window.run();
        return 0;
    } catch (const std::exception& failure) {
        zk::ui::host::tellPlayer(failure.what());
        return 1;
    }
}
