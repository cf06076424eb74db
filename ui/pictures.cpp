#include "ui/pictures.h"

#include <SDL_image.h>

#include <string>
#include <system_error>

namespace zk::ui {

std::filesystem::path picturesDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        throw Error(std::string("cannot find the folder of the running program: ") +
                    SDL_GetError());
    }
    const std::filesystem::path exeDir(base);
    SDL_free(base);
    return (exeDir / ".." / "share" / "zorukaminan").lexically_normal();
}

SurfacePtr loadPicture(const std::filesystem::path& dir, PictureId id) {
    const PictureInfo& info = pictureInfo(id);
    const std::filesystem::path file = dir / info.file;
    const std::string name = file.string();

    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw Error("picture not found: " + name);
    }

    SurfacePtr loaded(IMG_Load(name.c_str()));
    if (!loaded) {
        throw Error("cannot read picture " + name + ": " + IMG_GetError());
    }
    if (loaded->w != info.width || loaded->h != info.height) {
        throw Error("picture " + name + " is " + std::to_string(loaded->w) + " x " +
                    std::to_string(loaded->h) + ", expected " + std::to_string(info.width) +
                    " x " + std::to_string(info.height));
    }

    // Every picture is drawn opaque. Without this, an XPM "None" entry would
    // come through the conversion as a colour key on the result.
    SDL_SetColorKey(loaded.get(), SDL_FALSE, 0);
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), kPictureFormat, 0));
    if (!converted) {
        throw Error("cannot convert picture " + name + ": " + SDL_GetError());
    }
    SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
    return converted;
}

}  // namespace zk::ui
