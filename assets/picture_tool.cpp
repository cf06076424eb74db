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
//   picture_tool ico <icon.xpm> <out.ico> <size>...
//       writes a Windows icon file holding the window icon at each size,
//       enlarged (or, for 16, reduced) by nearest neighbour: the program's
//       icon in Explorer and the taskbar. Sizes up to 128 are stored as
//       32-bit bitmaps, larger ones as PNG, as Windows expects them.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// The window icon as an opaque RGB888 surface, or null with `why` set.
SDL_Surface* loadIcon(const char* path, std::string& why) {
    Surface loaded(IMG_Load(path));
    if (loaded.s == nullptr) {
        why = std::string("cannot read ") + path + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_SetColorKey(loaded.s, SDL_FALSE, 0);
    SDL_Surface* icon = SDL_ConvertSurfaceFormat(loaded.s, SDL_PIXELFORMAT_RGB888, 0);
    if (icon == nullptr) {
        why = std::string("cannot convert ") + path + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(icon, SDL_BLENDMODE_NONE);
    return icon;
}

// An icon size from the command line: 1 to 4096 pixels.
bool parseSize(const char* text, int& size) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 4096) return false;
    size = static_cast<int>(value);
    return true;
}

// The icon at n x n pixels by nearest neighbour, or null with `why` set.
SDL_Surface* scaledIcon(SDL_Surface* icon, int n, std::string& why) {
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGB888));
    if (out.s == nullptr) {
        why = std::string("cannot make surface: ") + SDL_GetError();
        return nullptr;
    }
    // A scaled blit between software surfaces of the same format samples
    // by nearest neighbour.
    SDL_Rect dst{0, 0, n, n};
    if (SDL_BlitScaled(icon, nullptr, out.s, &dst) != 0) {
        why = std::string("cannot scale: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* done = out.s;
    out.s = nullptr;
    return done;
}

int icons(int count, char** args) {
    const std::filesystem::path outRoot(args[1]);
    std::string why;
    Surface icon(loadIcon(args[0], why));
    if (icon.s == nullptr) return fail(why);

    for (int i = 2; i < count; ++i) {
        int n = 0;
        if (!parseSize(args[i], n)) return fail(std::string("not a size: ") + args[i]);
        Surface out(scaledIcon(icon.s, n, why));
        if (out.s == nullptr) return fail(why);
        const std::filesystem::path dir = outRoot / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        if (!makeFolder(dir, why)) return fail(why);
        const std::string file = (dir / "zorukaminan.png").string();
        if (IMG_SavePNG(out.s, file.c_str()) != 0) {
            return fail("cannot write " + file + ": " + IMG_GetError());
        }
    }
    return EXIT_SUCCESS;
}

// ---- the Windows icon file ----

// Sizes above this go into the icon file as PNG, below as bitmaps: Windows
// reads both, and a 256-pixel bitmap would be a quarter of a megabyte.
constexpr int kLargestBitmapIcon = 128;

void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, unsigned long value) {
    put16(out, static_cast<unsigned>(value & 0xFFFF));
    put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// One icon image as an icon file stores a bitmap: a BITMAPINFOHEADER of
// twice the height (the colours, then the transparency mask), the 32-bit
// BGRA rows bottom first, then the 1-bit mask, all clear (every pixel
// opaque), its rows padded to 4 bytes.
std::vector<unsigned char> iconBitmap(SDL_Surface* image) {
    const int n = image->w;
    std::vector<unsigned char> out;
    put32(out, 40);
    put32(out, static_cast<unsigned long>(n));
    put32(out, static_cast<unsigned long>(2 * n));
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    for (int i = 0; i < 6; ++i) put32(out, 0);  // no compression; sizes and palette unused
    for (int y = n - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < n; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(row[x], image->format, &r, &g, &b);
            out.insert(out.end(), {b, g, r, 0xFF});
        }
    }
    const std::size_t maskRow = static_cast<std::size_t>((n + 31) / 32 * 4);
    out.insert(out.end(), maskRow * static_cast<std::size_t>(n), 0);
    return out;
}

// SDL_image writes PNG only through an SDL_RWops: this one appends to a
// vector.
std::size_t appendWritten(SDL_RWops* ops, const void* data, std::size_t size, std::size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
}

bool iconPng(SDL_Surface* image, std::vector<unsigned char>& out, std::string& why) {
    const std::unique_ptr<SDL_RWops, void (*)(SDL_RWops*)> ops(SDL_AllocRW(), SDL_FreeRW);
    if (!ops) {
        why = std::string("cannot make a stream: ") + SDL_GetError();
        return false;
    }
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->write = appendWritten;
    ops->hidden.unknown.data1 = &out;
    if (IMG_SavePNG_RW(image, ops.get(), 0) != 0) {
        why = std::string("cannot make a PNG: ") + IMG_GetError();
        return false;
    }
    return true;
}

int ico(int count, char** args) {
    std::string why;
    Surface icon(loadIcon(args[0], why));
    if (icon.s == nullptr) return fail(why);

    std::vector<std::vector<unsigned char>> images;
    std::vector<int> sizes;
    for (int i = 2; i < count; ++i) {
        int n = 0;
        if (!parseSize(args[i], n) || n > 256) return fail(std::string("not an icon size (1 to 256): ") + args[i]);
        Surface scaled(scaledIcon(icon.s, n, why));
        if (scaled.s == nullptr) return fail(why);
        std::vector<unsigned char> image;
        if (n > kLargestBitmapIcon) {
            if (!iconPng(scaled.s, image, why)) return fail(why);
        } else {
            image = iconBitmap(scaled.s);
        }
        images.push_back(std::move(image));
        sizes.push_back(n);
    }

    // ICONDIR, one ICONDIRENTRY an image, then the images.
    constexpr unsigned long kHeader = 6;
    constexpr unsigned long kEntry = 16;
    std::vector<unsigned char> file;
    put16(file, 0);
    put16(file, 1);  // an icon, not a cursor
    put16(file, static_cast<unsigned>(images.size()));
    unsigned long offset = kHeader + kEntry * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int n = sizes[i];
        file.push_back(static_cast<unsigned char>(n == 256 ? 0 : n));  // 0 stands for 256
        file.push_back(static_cast<unsigned char>(n == 256 ? 0 : n));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(file, 1);
        put16(file, 32);
        put32(file, images[i].size());
        put32(file, offset);
        offset += images[i].size();
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

    const std::string path = args[1];
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size() || std::fflush(out.get()) != 0) {
        return fail("cannot write " + path);
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "bmp") == 0) return bmp(argc - 2, argv + 2);
    if (argc >= 5 && std::strcmp(argv[1], "icons") == 0) return icons(argc - 2, argv + 2);
    if (argc >= 5 && std::strcmp(argv[1], "ico") == 0) return ico(argc - 2, argv + 2);
    return fail("usage: picture_tool bmp <out folder> <picture.xpm>... | icons <icon.xpm> <hicolor folder> <size>... | "
                "ico <icon.xpm> <out.ico> <size>...");
}
