// The game's typeface on Windows: the font that comes with the program, in
// fonts/ beside it. Windows has no fontconfig to ask, and no Japanese
// gothic that every Windows has under one name; the game brings its own,
// cut down to the characters the game shows ("Zorukaminan Gothic", made at
// build time by web/tools/make_font.py, as the web page's is).
#include "ui/desktop/game_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace zk::ui {

namespace {

constexpr const char* kFamily = "Zorukaminan Gothic";
constexpr const char* kFontFile = "fonts\\zorukaminan-gothic.ttf";

// The first character of `text` (UTF-8) that `face` has no glyph for, as
// UTF-8, or nothing when it has them all.
std::string firstMissing(TTF_Font& face, std::string_view text) {
    const std::string copy(text);
    // SDL's own converter: UTF-8 in, UCS-4 in the machine's order out,
    // ending in a zero.
    const std::unique_ptr<Uint32, SdlDeleter<SDL_free>> points(
        reinterpret_cast<Uint32*>(SDL_iconv_utf8_ucs4(copy.c_str())));
    if (!points) return "?";
    for (const Uint32* point = points.get(); *point != 0; ++point) {
        if (TTF_GlyphIsProvided32(&face, *point) == 0) {
            const std::unique_ptr<char, SdlDeleter<SDL_free>> utf8(SDL_iconv_string(
                "UTF-8", "UCS-4-INTERNAL", reinterpret_cast<const char*>(point), sizeof *point));
            return utf8 ? std::string(utf8.get()) : "?";
        }
    }
    return {};
}

}  // namespace

FontFamily gameFontFamily(std::string_view text) {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        throw Error(std::string("cannot find the folder of the running program: ") + SDL_GetError());
    }
    const std::string path = std::string(base) + kFontFile;
    SDL_free(base);

    // The one face of the family: bold and italic are drawn by SDL_ttf.
    // The size does not matter to the glyph check.
    constexpr int kCheckPixels = 16;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(reinterpret_cast<const char8_t*>(path.c_str())), ec)) {
        throw Error("font not found: " + path + " (it comes with the game: unzip the whole folder)");
    }
    const FontPtr face(TTF_OpenFont(path.c_str(), kCheckPixels));
    if (!face) throw Error("cannot open the game's font: " + std::string(TTF_GetError()));
    const std::string missing = firstMissing(*face, text);
    if (!missing.empty()) {
        throw Error("the font " + path + " has no glyph for \"" + missing + "\": it is not the font that came with the game");
    }
    static_assert(TTF_STYLE_BOLD == 1 && TTF_STYLE_ITALIC == 2, "FontFamily::styles is indexed by SDL_ttf's style bits");
    FontFamily family{kFamily, {}};
    for (int style = 0; style < static_cast<int>(family.styles.size()); ++style) {
        family.styles[static_cast<std::size_t>(style)] = FaceFile{path, 0, style};
    }
    return family;
}

}  // namespace zk::ui
