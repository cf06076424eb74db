// The game's typeface on Linux: a Japanese gothic installed on the desktop,
// found through fontconfig.
#pragma once

#include "ui/desktop/game_font.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace zk::ui {

// The faces the game will write in, best first: the face it was designed
// with, then the gothics a Debian desktop can install in its place. Only
// these will do: a Latin face would show the Japanese texts as empty boxes.
inline constexpr std::array<std::string_view, 5> kGameFamilies{
    "ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "VL PGothic", "Noto Sans CJK JP"};

// The Debian package that provides a face of kGameFamilies.
inline constexpr std::string_view kFontPackage = "fonts-ipafont-gothic";

// The first of `families` that fontconfig has installed and whose every
// face in use has a glyph for each character of `text` (UTF-8). A family is
// taken only under its own name: fontconfig answers any name with some face,
// and a substitute would not be the face asked for.
std::optional<FontFamily> findFontFamily(std::span<const std::string_view> families,
                                         std::string_view text);

}  // namespace zk::ui
