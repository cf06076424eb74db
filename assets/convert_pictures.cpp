// Build-time helper: turns the pictures, kept as XPM text so that they can
// be checked by reading them, into the BMP files the game loads. SDL reads
// BMP by itself; the game then needs no image library at run time, nor the
// dozen codecs one brings with it.
//
//   convert_pictures <out folder> <picture.xpm>...
//
// writes <out folder>/<name>.bmp for each, opaque, 24 bits a pixel.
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
    std::fprintf(stderr, "convert_pictures: %s\n", message.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return fail("usage: convert_pictures <out folder> <picture.xpm>...");
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) return fail("cannot create " + out.string() + ": " + ec.message());
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path source(argv[i]);
        Surface loaded(IMG_Load(argv[i]));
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
