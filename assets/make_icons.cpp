// Build-time helper: turns the 32 x 32 window icon into the desktop icons.
//
//   make_icons <icon.xpm> <hicolor folder> <size>...
//
// writes <hicolor folder>/<size>x<size>/apps/zorukaminan.png for each size.
// The icon is pixel art, so it is enlarged by nearest neighbour: every pixel
// becomes a block, never a blur.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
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
    std::fprintf(stderr, "make_icons: %s\n", message.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: make_icons <icon.xpm> <hicolor folder> <size>...");
    const std::filesystem::path outRoot(argv[2]);

    Surface loaded(IMG_Load(argv[1]));
    if (loaded.s == nullptr) return fail(std::string("cannot read ") + argv[1] + ": " + IMG_GetError());
    SDL_SetColorKey(loaded.s, SDL_FALSE, 0);
    Surface icon(SDL_ConvertSurfaceFormat(loaded.s, SDL_PIXELFORMAT_RGB888, 0));
    if (icon.s == nullptr) return fail(std::string("cannot convert ") + argv[1] + ": " + SDL_GetError());
    SDL_SetSurfaceBlendMode(icon.s, SDL_BLENDMODE_NONE);

    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 1 || size > 4096) {
            return fail(std::string("not a size: ") + argv[i]);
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
        const std::filesystem::path dir =
            outRoot / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return fail("cannot create " + dir.string() + ": " + ec.message());
        const std::string file = (dir / "zorukaminan.png").string();
        if (IMG_SavePNG(out.s, file.c_str()) != 0) {
            return fail("cannot write " + file + ": " + IMG_GetError());
        }
    }
    return EXIT_SUCCESS;
}
