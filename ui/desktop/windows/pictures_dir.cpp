// Where the pictures are on Windows: in the folder "pictures" beside the
// program, as the zip lays it out and as the build tree does.
#include "ui/desktop/pictures.h"

#include <string>

namespace zk::ui {

std::filesystem::path picturesDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        throw Error(std::string("cannot find the folder of the running program: ") + SDL_GetError());
    }
    // SDL names the folder in UTF-8. std::filesystem reads a plain narrow
    // string on Windows in the C library's code page, so it is told.
    const std::filesystem::path exeDir(reinterpret_cast<const char8_t*>(base));
    SDL_free(base);
    return exeDir / "pictures";
}

}  // namespace zk::ui
