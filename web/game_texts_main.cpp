// Writes every character the game shows (ui/contract/game_texts.h) to the file named
// on the command line, as UTF-8: the list the game's font is cut down to, for
// the site (built for node) and for the Windows build (built natively).
#include "ui/contract/game_texts.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_texts OUT.txt\n");
        return 2;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(argv[1], "wb"), &std::fclose);
    const std::string texts = zk::ui::everyTextTheGameShows();
    if (!out || std::fwrite(texts.data(), 1, texts.size(), out.get()) != texts.size() ||
        std::fflush(out.get()) != 0) {
        std::fprintf(stderr, "game_texts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
