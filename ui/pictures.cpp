#include "ui/pictures.h"

#include <SDL_image.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zk::ui {

namespace {

// Far more than the largest picture (the background, about 100 KB); a file
// beyond it is no picture of the game, and is not read into memory whole.
constexpr std::uintmax_t kMaxPictureBytes = 4 * 1024 * 1024;

// The values line of an XPM picture: "WIDTH HEIGHT COLOURS CHARS_PER_PIXEL".
struct XpmHeader {
    long width = 0;
    long height = 0;
    long colours = 0;
    long charsPerPixel = 0;
};

// Reads the values line, the first string of the picture's array, skipping
// C comments on the way. Nothing more: SDL_image decodes the rest.
std::optional<XpmHeader> readXpmHeader(std::string_view text) {
    std::size_t at = 0;
    bool inArray = false;
    while (at < text.size()) {
        if (text.compare(at, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", at + 2);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 2;
        } else if (text[at] == '{') {
            inArray = true;
            ++at;
        } else if (text[at] == '"') {
            if (!inArray) return std::nullopt;
            const std::size_t end = text.find('"', at + 1);
            if (end == std::string_view::npos) return std::nullopt;
            const std::string_view values = text.substr(at + 1, end - at - 1);
            XpmHeader header;
            const char* p = values.data();
            const char* const last = values.data() + values.size();
            for (long* field : {&header.width, &header.height, &header.colours, &header.charsPerPixel}) {
                while (p < last && *p == ' ') ++p;
                const auto [next, error] = std::from_chars(p, last, *field);
                if (error != std::errc()) return std::nullopt;
                p = next;
            }
            return header;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path picturesDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        throw Error(std::string("cannot find the folder of the running program: ") +
                    SDL_GetError());
    }
    const std::filesystem::path exeDir(base);
    SDL_free(base);
    return picturesDirBeside(exeDir);
}

std::filesystem::path picturesDirBeside(const std::filesystem::path& programDir) {
    // SDL names the folder with a trailing slash; its name is the last part
    // either way.
    std::filesystem::path folder = programDir.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::filesystem::path share = folder.parent_path() / "share";
    const std::filesystem::path plain = share / "zorukaminan";
    const std::filesystem::path games = share / "games" / "zorukaminan";
    const bool inGames = folder.filename() == "games";
    const std::filesystem::path& first = inGames ? games : plain;
    const std::filesystem::path& second = inGames ? plain : games;
    std::error_code ec;
    if (std::filesystem::is_directory(first, ec)) return first;
    if (std::filesystem::is_directory(second, ec)) return second;
    return first;
}

SurfacePtr loadPicture(const std::filesystem::path& dir, PictureId id) {
    const PictureInfo& info = pictureInfo(id);
    const std::filesystem::path file = dir / info.file;
    const std::string name = file.string();

    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw Error("picture not found: " + name);
    }
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes > kMaxPictureBytes) {
        throw Error("cannot read picture " + name + ": " +
                    (ec ? ec.message() : "too large (" + std::to_string(bytes) + " bytes)"));
    }
    // SDL reads the file: the C++ streams would set up their locale
    // machinery in the game only for this.
    std::size_t size = 0;
    void* const data = SDL_LoadFile(name.c_str(), &size);
    if (data == nullptr) throw Error("cannot read picture " + name + ": " + SDL_GetError());
    const std::string text(static_cast<const char*>(data), size);
    SDL_free(data);

    // The size is checked before SDL_image sees the picture: its XPM reader
    // allocates whatever the header claims (a claim of 100000 x 100000 took
    // half a minute and 40 GB of address space to refuse) and crashed on a
    // width of 2147483647. The colours need a line each, so there cannot be
    // more of them than bytes in the file.
    const std::optional<XpmHeader> header = readXpmHeader(text);
    if (!header || header->width <= 0 || header->height <= 0 || header->colours <= 0 ||
        header->colours > static_cast<long>(text.size()) || header->charsPerPixel <= 0 ||
        header->charsPerPixel > 8) {
        throw Error("cannot read picture " + name + ": not an XPM picture");
    }
    if (header->width != info.width || header->height != info.height) {
        throw Error("picture " + name + " is " + std::to_string(header->width) + " x " +
                    std::to_string(header->height) + ", expected " + std::to_string(info.width) +
                    " x " + std::to_string(info.height));
    }

    // Only the XPM reader: a file that is something else is not handed to
    // every other image decoder SDL_image has in the hope that one takes it.
    SDL_RWops* const source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (source == nullptr) throw Error("cannot read picture " + name + ": " + SDL_GetError());
    SurfacePtr loaded(IMG_LoadXPM_RW(source));
    SDL_RWclose(source);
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
