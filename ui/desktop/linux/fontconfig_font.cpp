#include "ui/desktop/linux/fontconfig_font.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zk::ui {

namespace {

template <auto Destroy>
struct FcDeleter {
    template <typename T>
    void operator()(T* handle) const noexcept {
        if (handle != nullptr) Destroy(handle);
    }
};
using FcConfigPtr = std::unique_ptr<FcConfig, FcDeleter<FcConfigDestroy>>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcDeleter<FcPatternDestroy>>;

const FcChar8* fcText(std::string_view text) {
    return reinterpret_cast<const FcChar8*>(text.data());
}

// The code points of a UTF-8 text. The texts are the game's own, so they are
// well formed; a broken byte would only become an unlikely code point, which
// makes the check stricter, never laxer.
std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// Family names compare as fontconfig compares them: letter case and spaces
// do not count.
bool sameFamily(std::string_view a, std::string_view b) {
    auto next = [](std::string_view text, std::size_t& i) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) return -1;
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int{c};
    };
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        const int x = next(a, i);
        if (x != next(b, j)) return false;
        if (x < 0) return true;
    }
}

// What fontconfig picks for `family` in the given weight and slant, if that
// is a face of the family itself.
FcPatternPtr matchFace(FcConfig* config, std::string_view family, int weight, int slant) {
    const std::string name(family);
    FcPatternPtr wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, fcText(name));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(wanted.get(), FC_SLANT, slant);
    FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(config, wanted.get(), &result));
    if (!match) return nullptr;
    FcChar8* found = nullptr;
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &found) == FcResultMatch; ++i) {
        if (sameFamily(reinterpret_cast<const char*>(found), family)) return match;
    }
    return nullptr;
}

bool coversAll(const FcPattern* face, const std::vector<char32_t>& points) {
    FcCharSet* glyphs = nullptr;
    if (FcPatternGetCharSet(face, FC_CHARSET, 0, &glyphs) != FcResultMatch) return false;
    for (char32_t point : points) {
        if (FcCharSetHasChar(glyphs, point) == FcFalse) return false;
    }
    return true;
}

FaceFile faceFile(const FcPattern* face) {
    FaceFile file;
    FcChar8* path = nullptr;
    FcPatternGetString(face, FC_FILE, 0, &path);
    file.path = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(face, FC_INDEX, 0, &file.index);
    return file;
}

// Whether a match for a bold or italic request is a real face of that style.
// Fontconfig answers such a request for a family without one with the
// regular file and a note to embolden or slant it; SDL_ttf does that better
// on its own, and its bold keeps the glyph spacing the game's layout expects.
bool isRealStyle(const FcPattern* face, const FaceFile& regular, int style) {
    const FaceFile file = faceFile(face);
    if (file.path == regular.path && file.index == regular.index) return false;
    if ((style & TTF_STYLE_BOLD) != 0) {
        FcBool embolden = FcFalse;
        int weight = 0;
        FcPatternGetBool(face, FC_EMBOLDEN, 0, &embolden);
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        if (embolden == FcTrue || weight < FC_WEIGHT_BOLD) return false;
    }
    if ((style & TTF_STYLE_ITALIC) != 0) {
        FcMatrix* slanted = nullptr;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(face, FC_SLANT, 0, &slant);
        if (FcPatternGetMatrix(face, FC_MATRIX, 0, &slanted) == FcResultMatch ||
            slant == FC_SLANT_ROMAN) {
            return false;
        }
    }
    return true;
}

std::optional<FontFamily> findOne(FcConfig* config, std::string_view family,
                                  const std::vector<char32_t>& points) {
    FcPatternPtr regularFace = matchFace(config, family, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN);
    if (!regularFace || !coversAll(regularFace.get(), points)) return std::nullopt;

    FontFamily found;
    found.name = std::string(family);
    const FaceFile regular = faceFile(regularFace.get());
    for (int style = 0; style < 4; ++style) {
        found.styles[style] = regular;
        found.styles[style].synthesizedStyle = style;
        if (style == 0) continue;
        const int weight = (style & TTF_STYLE_BOLD) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        const int slant = (style & TTF_STYLE_ITALIC) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
        FcPatternPtr styled = matchFace(config, family, weight, slant);
        if (styled && isRealStyle(styled.get(), regular, style) && coversAll(styled.get(), points)) {
            found.styles[style] = faceFile(styled.get());
        }
    }
    return found;
}

}  // namespace

std::optional<FontFamily> findFontFamily(std::span<const std::string_view> families,
                                         std::string_view text) {
    FcConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) return std::nullopt;
    const std::vector<char32_t> points = codePoints(text);
    for (std::string_view family : families) {
        if (auto found = findOne(config.get(), family, points)) return found;
    }
    return std::nullopt;
}

FontFamily gameFontFamily(std::string_view text) {
    auto found = findFontFamily(kGameFamilies, text);
    if (!found) {
        throw Error("no Japanese gothic font with every character the game shows is "
                    "installed; install the Debian package " +
                    std::string(kFontPackage));
    }
    return std::move(*found);
}

}  // namespace zk::ui
