// Build-time helper for the pictures, kept as XPM text so that they can be
// checked by reading them.
//
//   picture_tool bmp <out folder> <picture.xpm>...
//       writes <out folder>/<name>.bmp for each: opaque, 24 bits a pixel,
//       the files the game loads (SDL reads BMP by itself, so the game
//       needs no image library at run time, nor the codecs one brings)
//   picture_tool icons <icon.xpm> <hicolor folder> <size>...
//       writes <hicolor folder>/<size>x<size>/apps/zorukaminan.png for each
//       size: the window icon enlarged by nearest neighbour, as pixel art
//       must be, every pixel a block and never a blur
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Surface {
    SDL_Surface* s;
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() { SDL_FreeSurface(s); }
};

int fail(const std::string& message) {
    std::fprintf(stderr, "picture_tool: %s\n", message.c_str());
    return EXIT_FAILURE;
}

bool makeFolder(const std::filesystem::path& folder, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) why = "cannot create " + folder.string() + ": " + ec.message();
    return !ec;
}

int bmp(int count, char** files) {
    const std::filesystem::path out(files[0]);
    std::string why;
    if (!makeFolder(out, why)) return fail(why);
    for (int i = 1; i < count; ++i) {
        const std::filesystem::path source(files[i]);
        Surface loaded(IMG_Load(files[i]));
        if (loaded.s == nullptr) return fail("cannot read " + source.string() + ": " + IMG_GetError());
        // Every picture is opaque: no colour stands for "nothing".
        SDL_SetColorKey(loaded.s, SDL_FALSE, 0);
        Surface rgb(SDL_ConvertSurfaceFormat(loaded.s, SDL_PIXELFORMAT_RGB24, 0));
        if (rgb.s == nullptr) return fail("cannot convert " + source.string() + ": " + SDL_GetError());
        const std::string file = (out / source.stem()).string() + ".bmp";
        if (SDL_SaveBMP(rgb.s, file.c_str()) != 0) return fail("cannot write " + file + ": " + SDL_GetError());
    }
    return EXIT_SUCCESS;
}

int icons(int count, char** args) {
    const std::filesystem::path outRoot(args[1]);
    Surface loaded(IMG_Load(args[0]));
    if (loaded.s == nullptr) return fail(std::string("cannot read ") + args[0] + ": " + IMG_GetError());
    SDL_SetColorKey(loaded.s, SDL_FALSE, 0);
    Surface icon(SDL_ConvertSurfaceFormat(loaded.s, SDL_PIXELFORMAT_RGB888, 0));
    if (icon.s == nullptr) return fail(std::string("cannot convert ") + args[0] + ": " + SDL_GetError());
    SDL_SetSurfaceBlendMode(icon.s, SDL_BLENDMODE_NONE);

    for (int i = 2; i < count; ++i) {
        char* end = nullptr;
        const long size = std::strtol(args[i], &end, 10);
        if (end == args[i] || *end != '\0' || size < 1 || size > 4096) {
            return fail(std::string("not a size: ") + args[i]);
        }
        const int n = static_cast<int>(size);
        Surface out(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGB888));
        if (out.s == nullptr) return fail(std::string("cannot make surface: ") + SDL_GetError());
        // A scaled blit between software surfaces of the same format samples
        // by nearest neighbour.
        SDL_Rect dst{0, 0, n, n};
        if (SDL_BlitScaled(icon.s, nullptr, out.s, &dst) != 0) {
            return fail(std::string("cannot scale: ") + SDL_GetError());
        }
        const std::filesystem::path dir = outRoot / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        std::string why;
        if (!makeFolder(dir, why)) return fail(why);
        const std::string file = (dir / "zorukaminan.png").string();
        if (IMG_SavePNG(out.s, file.c_str()) != 0) {
            return fail("cannot write " + file + ": " + IMG_GetError());
        }
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "bmp") == 0) return bmp(argc - 2, argv + 2);
    if (argc >= 5 && std::strcmp(argv[1], "icons") == 0) return icons(argc - 2, argv + 2);
    return fail("usage: picture_tool bmp <out folder> <picture.xpm>... | icons <icon.xpm> <hicolor folder> <size>...");
}
