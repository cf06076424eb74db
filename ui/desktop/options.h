// The program's command line, read the usual way for a program in
// /usr/games: --help and --version answer and end, --fullscreen starts
// fullscreen, and anything else is refused before a window opens. No
// settings are read from anywhere else, and nothing is kept between runs.
// (Plain C++, no getopt: every system reads it the same.)
#pragma once

#include "ui/desktop/game_window.h"

#include <string>
#include <string_view>

namespace zk::ui {

struct CommandLine {
    enum class Action {
        play,     // open the window with `window`
        help,     // print usageText() on standard output, exit 0
        version,  // print versionText() on standard output, exit 0
        refuse,   // print `refusal` on standard error, exit kBadUsage
    };
    Action action = Action::play;
    WindowOptions window;
    // One line, without the newline, naming the argument refused.
    std::string refusal;
};

// The exit status for a command line the program does not take.
inline constexpr int kBadUsage = 2;

// Reads argv[1] to argv[argc - 1]. An argument the program does not know
// is refused wherever it stands, even after --help.
CommandLine readCommandLine(int argc, const char* const* argv);

// The short usage --help prints: the options, the keys and the manual page.
std::string_view usageText();
// "zorukaminan VERSION", VERSION from the file VERSION through the build.
std::string_view versionText();

}  // namespace zk::ui
