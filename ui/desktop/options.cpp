/*
 * Reads the arguments after the program name into a CommandLine, stopping at the first one it does
 * not know and naming it in a refusal made safe to print on one line, and provides the fixed texts
 * that --help and --version print.
 */
#include "ui/desktop/options.h"

namespace zk::ui {

namespace {

// The argument as the refusal shows it: on one line whatever it holds.
std::string shown(std::string_view argument) {
    std::string text(argument);
    for (char& c : text) {
        // Control bytes and DEL become '?', so "-x\n" shows as "-x?"; bytes from 0x80 up, as in
        // UTF-8 text, pass unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        // A null entry reads as empty and so is refused as an unexpected argument.
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--fullscreen") {
            line.window.fullscreen = true;
        } else {
            line.action = CommandLine::Action::refuse;
            // "-q" gives "unknown option '-q'" and "foo" gives "unexpected argument 'foo'"; any
            // --help or --version seen before it no longer counts.
            line.refusal = (argument.starts_with("-") ? "unknown option '" : "unexpected argument '") +
                           shown(argument) + "' (see zorukaminan --help)";
            return line;
        }
    }
    // When both are given, --help wins; when neither is given, the action stays play.
    if (help) {
        line.action = CommandLine::Action::help;
    } else if (version) {
        line.action = CommandLine::Action::version;
    }
    return line;
}

std::string_view usageText() {
    return "Usage: zorukaminan [--fullscreen]\n"
           "       zorukaminan --help | --version\n"
           "A pachinko-style arcade game.\n"
           "\n"
           "Options:\n"
           "  --fullscreen    start fullscreen\n"
           "  --help          print this help and exit\n"
           "  --version       print the version and exit\n"
           "\n"
           "Keys:\n"
           "  Down arrow      hold to charge a shot, let go to fire (the left mouse\n"
           "                  button or a finger on the window does the same)\n"
           "  any key         start a game from the title screen\n"
           "  F11, Alt+Enter  fullscreen on and off\n"
           "  Return, Escape  close the game-over box\n"
           "Gamepads play too. The manual page tells more: man 6 zorukaminan\n";
}

// The version is joined to the name as adjacent string literals, so ZK_VERSION_TEXT must expand to
// a string literal.
std::string_view versionText() { return "zorukaminan " ZK_VERSION_TEXT; }

}  // namespace zk::ui
