// Where the pictures are on Linux: under share/ beside the program's bin/
// or games/ folder, in the build tree and wherever it is installed.
#include "ui/desktop/pictures.h"

#include <string>

namespace zk::ui {

std::filesystem::path picturesDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        throw Error(std::string("cannot find the folder of the running program: ") + SDL_GetError());
    }
    const std::filesystem::path exeDir(base);
    SDL_free(base);
    return picturesDirBeside(exeDir);
}

}  // namespace zk::ui
