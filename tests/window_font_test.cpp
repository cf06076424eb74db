// The typeface: found only under a name asked for, only with every glyph
// the game shows, and sized as the desktop sizes points.
#include "ui/desktop/linux/fontconfig_font.h"
#include "ui/contract/game_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using zk::ui::findFontFamily;

TEST(WindowFont, OneOfTheGameFamiliesWritesEveryTextOfTheGame) {
    const std::string texts = zk::ui::everyTextTheGameShows();
    const auto found = findFontFamily(zk::ui::kGameFamilies, texts);
    ASSERT_TRUE(found) << "install " << zk::ui::kFontPackage;
    EXPECT_NE(std::find(zk::ui::kGameFamilies.begin(), zk::ui::kGameFamilies.end(), found->name),
              zk::ui::kGameFamilies.end());
    // Each style is either a face of the family's own or drawn by SDL_ttf
    // from the regular face; bold and italic are never simply dropped.
    for (int style = 1; style < 4; ++style) {
        const zk::ui::FaceFile& face = found->styles[style];
        const bool ownFace = face.path != found->styles[0].path || face.index != found->styles[0].index;
        EXPECT_EQ(face.synthesizedStyle, ownFace ? 0 : style) << "style " << style;
    }
}

// The texts the font is checked against are the ones the game really writes.
TEST(WindowFont, TheCheckedTextsIncludeTheTitleTheLabelsAndTheGameOverBox) {
    const std::string texts = zk::ui::everyTextTheGameShows();
    for (const char* part : {"ゾルカミナン", "｢↓｣･･･SHOT", "push any key to start", "持ち球", "135",
                             "-0123456789", "SCORE", "GAME OVER", "OK"}) {
        EXPECT_NE(texts.find(part), std::string::npos) << part;
    }
}

TEST(WindowFont, OnlyAFamilyAskedForAndHavingEveryGlyphWillDo) {
    constexpr std::array<std::string_view, 1> ipa{"IPAPGothic"};
    if (!findFontFamily(ipa, "持ち球")) GTEST_SKIP() << "IPAPGothic is not installed";

    // fontconfig answers an unknown name with some Latin face: not taken.
    constexpr std::array<std::string_view, 1> unknown{"No Such Gothic 4711"};
    EXPECT_FALSE(findFontFamily(unknown, "A"));
    // A face without a glyph of the text is passed over (a slot machine).
    EXPECT_FALSE(findFontFamily(ipa, "持ち球 \U0001F3B0"));
    // ...for the next family that has them all.
    constexpr std::array<std::string_view, 2> both{"No Such Gothic 4711", "IPAPGothic"};
    const auto found = findFontFamily(both, "持ち球");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "IPAPGothic");
}

TEST(WindowFont, PointsBecomePixelsAt96Dpi) {
    const struct {
        double points;
        int pixels;
    } cases[] = {{14.25, 19}, {24, 32}, {40, 53}, {15, 20}, {14, 19}};
    for (const auto& c : cases) {
        EXPECT_EQ(zk::ui::GameFont::pixelsForPoints(c.points), c.pixels) << c.points << " pt";
    }
}

}  // namespace
