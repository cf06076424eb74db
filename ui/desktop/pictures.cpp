#include "ui/desktop/pictures.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zk::ui {

namespace {

// Far more than the largest picture (the background, about 300 KB); a file
// beyond it is no picture of the game, and is not read into memory whole.
constexpr std::uintmax_t kMaxPictureBytes = 4 * 1024 * 1024;

// What a BMP file says of its size: its width and height (a negative height
// is a picture stored top row first), from the file header and the
// information header that follows it.
struct BmpSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

std::int32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return static_cast<std::int32_t>(value);
}

std::optional<BmpSize> readBmpSize(std::string_view bytes) {
    constexpr std::size_t kFileHeader = 14;      // "BM", file size, reserved, pixel offset
    constexpr std::size_t kInfoHeader = 40;      // the smallest information header with 32-bit sizes
    if (bytes.size() < kFileHeader + kInfoHeader || bytes.substr(0, 2) != "BM") return std::nullopt;
    if (static_cast<std::uint32_t>(littleEndian32(bytes, kFileHeader)) < kInfoHeader) return std::nullopt;
    return BmpSize{littleEndian32(bytes, kFileHeader + 4), littleEndian32(bytes, kFileHeader + 8)};
}

std::string sizeText(long long width, long long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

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
    // machinery in the game only for this. The bytes go as soon as SDL has
    // decoded them.
    std::size_t size = 0;
    std::unique_ptr<void, SdlDeleter<SDL_free>> data(SDL_LoadFile(name.c_str(), &size));
    if (!data) throw Error("cannot read picture " + name + ": " + SDL_GetError());
    const std::string_view contents(static_cast<const char*>(data.get()), size);

    // The size is checked before SDL decodes the picture, which would first
    // allocate whatever the header claims.
    const std::optional<BmpSize> claimed = readBmpSize(contents);
    if (!claimed) throw Error("cannot read picture " + name + ": not a BMP picture");
    const long long height = claimed->height < 0 ? -static_cast<long long>(claimed->height) : claimed->height;
    if (claimed->width != info.width || height != info.height) {
        throw Error("picture " + name + " is " + sizeText(claimed->width, height) + ", expected " +
                    sizeText(info.width, info.height));
    }
    SurfacePtr loaded(SDL_LoadBMP_RW(SDL_RWFromConstMem(contents.data(), static_cast<int>(contents.size())), 1));
    if (!loaded) throw Error("cannot read picture " + name + ": " + SDL_GetError());
    data.reset();
    if (loaded->w != info.width || loaded->h != info.height) {
        throw Error("picture " + name + " is " + sizeText(loaded->w, loaded->h) + ", expected " +
                    sizeText(info.width, info.height));
    }

    // Every picture is drawn opaque.
    SDL_SetColorKey(loaded.get(), SDL_FALSE, 0);
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), kPictureFormat, 0));
    if (!converted) {
        throw Error("cannot convert picture " + name + ": " + SDL_GetError());
    }
    SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
    return converted;
}

}  // namespace zk::ui
