// The playfield as the player sees it: the real game drives the real window
// code, which draws into a surface in memory as it draws into the window's,
// and the test reads the pixels. No display is needed and every machine gets
// the same pixels, so the checks are exact wherever the pictures decide the
// colour; only the text, whose shape is the font's, is checked by colour and
// region.
#include "game/form1.h"
#include "tools/scripted_random.h"
#include "ui/contract/platform.h"
#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"
#include "ui/desktop/pictures.h"
#include "ui/desktop/playfield.h"

#include "tests/game_font_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zk::Number;
using zk::Rgb;
using zk::PictureId;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kWall{222, 222, 222};
constexpr Rgb kLabelRed{255, 0, 0};
constexpr Rgb kTitleOrange{255, 128, 0};
constexpr Rgb kTitleShadow{192, 64, 0};
constexpr Rgb kBorder{zk::ui::kLabelBorder.r, zk::ui::kLabelBorder.g, zk::ui::kLabelBorder.b};

std::string str(Rgb c) {
    std::ostringstream text;
    text << '(' << int{c.r} << ',' << int{c.g} << ',' << int{c.b} << ')';
    return text.str();
}

Rgb pixelOf(const SDL_Surface& surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Rgb c{};
    SDL_GetRGB(value, surface.format, &c.r, &c.g, &c.b);
    return c;
}

struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class WindowRender : public zk::tests::GameFontSuite {
protected:
    void SetUp() override {
        screen_.reset(SDL_CreateRGBSurfaceWithFormat(0, zk::ui::kClientWidth, zk::ui::kClientHeight,
                                                     32, SDL_PIXELFORMAT_RGB888));
        ASSERT_TRUE(screen_) << SDL_GetError();
        playfield_ = std::make_unique<zk::ui::Playfield>(zk::ui::picturesDir(), *font_);
        game_ = std::make_unique<zk::Form1>(window_, random_);
    }

    // Draws the client area as the window would show it now: what changed
    // since the last frame, as the window does.
    void frame() { playfield_->draw(window_.frame(), *screen_); }
    Rgb pixel(int x, int y) const { return pixelOf(*screen_, x, y); }

    void press(std::int16_t key) {
        game_->Form_KeyDown(key, 0);
    }
    void release(std::int16_t key) { game_->Form_KeyUp(key, 0); }
    void startGame() {
        game_->Form_Load();
        press(65);
    }

    // Whether the sprite-sized block at (left, top) of the frame shows the
    // picture exactly.
    ::testing::AssertionResult showsPicture(PictureId id, int left, int top) const {
        const zk::ui::SurfacePtr picture = zk::ui::loadPicture(zk::ui::picturesDir(), id);
        for (int y = 0; y < picture->h; ++y) {
            for (int x = 0; x < picture->w; ++x) {
                const Rgb want = pixelOf(*picture, x, y);
                const Rgb got = pixel(left + x, top + y);
                if (got != want) {
                    return ::testing::AssertionFailure()
                           << "picture pixel (" << x << "," << y << ") at (" << left + x << ","
                           << top + y << ") is " << str(got) << ", expected " << str(want);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // How many pixels of the rectangle have exactly this colour.
    int count(const Rect& r, Rgb colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) n += pixel(x, y) == colour ? 1 : 0;
        }
        return n;
    }

    zk::ui::SurfacePtr screen_;
    zk::Platform window_;
    zk::ScriptedRandom random_;
    std::unique_ptr<zk::ui::Playfield> playfield_;
    std::unique_ptr<zk::Form1> game_;
};

// ---- the title panel ------------------------------------------------------

// The client rows each title line may paint: from its cursor row down by its
// font's height and a quarter more, as descenders (p, y) may reach below the
// font's nominal height. The panel's top-left corner is at (-1, -1), so panel
// row y is client row y - 1; the shadow line lies 3 rows below the title.
std::vector<std::pair<int, int>> titleTextRows(zk::ui::GameFont& font) {
    auto rows = [&](int cursorY, double points, bool bold) {
        const int height = TTF_FontHeight(&font.at(points, bold, bold));
        return std::pair{cursorY - 1, cursorY - 1 + height * 5 / 4};
    };
    const auto title = rows(30, 40, true);
    const auto shadow = rows(33, 40, true);
    return {{title.first, shadow.second}, rows(150, 15, false), rows(200, 15, false),
            rows(250, 14, false)};
}

TEST_F(WindowRender, TitlePanelCoversTheWholePlayfieldAfterLoad) {
    game_->Form_Load();
    frame();
    const std::vector<std::pair<int, int>> textRows = titleTextRows(*font_);
    auto inText = [&](int y) {
        for (auto [first, last] : textRows) {
            if (y >= first && y <= last) return true;
        }
        return false;
    };
    // Black everywhere but the lines of text: none of the background lines,
    // the launch spring, the labels or the right edge shows through.
    for (int y = 0; y < zk::ui::kClientHeight; ++y) {
        if (inText(y)) continue;
        for (int x = 0; x < zk::ui::kClientWidth; ++x) {
            ASSERT_EQ(pixel(x, y), kBlack) << "at (" << x << "," << y << ")";
        }
    }
    const Rect titleWord{0, textRows[0].first, zk::ui::kClientWidth,
                         textRows[0].second - textRows[0].first + 1};
    EXPECT_GT(count(titleWord, kTitleOrange), 500) << "the title word in orange";
    EXPECT_GT(count(titleWord, kTitleShadow), 50) << "its dark shadow";
    const Rect launchKey{99, textRows[1].first, 200, textRows[1].second - textRows[1].first + 1};
    EXPECT_GT(count(launchKey, kWhite), 50) << "the launch-key line in white";
}

// The ink box of pixels of exactly one colour in the rows [top, bottom);
// an empty box has right < left.
Rect inkBox(const SDL_Surface& surface, int top, int bottom,
            const std::function<bool(int x, int y)>& isInk) {
    int left = surface.w, right = -1, first = bottom, last = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < surface.w; ++x) {
            if (!isInk(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            first = std::min(first, y);
            last = std::max(last, y);
        }
    }
    return {left, first, right - left + 1, last - first + 1};
}

// The title word sits exactly where its cursor puts it, at its size, with
// its shadow exactly 3 pixels right and down. Only fully inked pixels count:
// they show the pure colours, whatever the smoothing does at the edges.
TEST_F(WindowRender, TitleWordAndShadowStandExactlyAtTheirCursors) {
    game_->Form_Load();
    frame();
    // The word alone, in the face the panel uses: 40 pt, bold and italic.
    const zk::ui::SurfacePtr word(
        TTF_RenderUTF8_Blended(&font_->at(40, true, true), "ゾルカミナン", {255, 255, 255, 255}));
    ASSERT_TRUE(word) << TTF_GetError();
    ASSERT_EQ(SDL_LockSurface(word.get()), 0);
    const Rect glyphs = inkBox(*word, 0, word->h, [&](int x, int y) {
        const auto* row = static_cast<const Uint8*>(word->pixels) + y * word->pitch;
        Uint8 r, g, b, a;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], word->format, &r, &g, &b, &a);
        return a == 255;
    });
    SDL_UnlockSurface(word.get());
    ASSERT_GT(glyphs.w, 0);

    // The panel's corner is at (-1, -1): panel pixel (x, y) is client pixel
    // (x - 1, y - 1). The title's cursor is (5, 30), the shadow's (8, 33).
    constexpr int kBand = 150;  // the title's rows, above the launch-key line
    const Rect title = inkBox(*screen_, 0, kBand, [&](int x, int y) { return pixel(x, y) == kTitleOrange; });
    EXPECT_EQ(title.x, 5 - 1 + glyphs.x) << "left ink edge";
    EXPECT_EQ(title.y, 30 - 1 + glyphs.y) << "top ink edge";
    EXPECT_EQ(title.w, glyphs.w) << "ink width: the size of the face";
    EXPECT_EQ(title.h, glyphs.h) << "ink height";
    const Rect shadow = inkBox(*screen_, 0, kBand, [&](int x, int y) { return pixel(x, y) == kTitleShadow; });
    EXPECT_EQ(shadow.x + shadow.w, title.x + title.w + 3) << "the shadow's right edge";
    EXPECT_EQ(shadow.y + shadow.h, title.y + title.h + 3) << "the shadow's bottom edge";
}

TEST_F(WindowRender, TitlePanelHidesWhateverLiesUnderIt) {
    game_->Form_Load();
    frame();
    const zk::ui::SurfacePtr before(SDL_DuplicateSurface(screen_.get()));
    for (int i = 0; i < zk::kBalls; ++i) window_.Move(zk::ball(i), 40 + 50 * i, 100);
    for (int i = 0; i < zk::kGates; ++i) window_.Move(zk::gate(i), 60 + 60 * i, 200);
    window_.Move(zk::star(0), 150, 240);
    window_.Caption(zk::LabelId::Label1, "777");
    window_.Caption(zk::LabelId::Label2, "持ち球 99");
    frame();
    for (int y = 0; y < zk::ui::kClientHeight; ++y) {
        for (int x = 0; x < zk::ui::kClientWidth; ++x) {
            ASSERT_EQ(pixel(x, y), pixelOf(*before, x, y)) << "at (" << x << "," << y << ")";
        }
    }
}

// The game over: the box, the timer stopped, and the title drawn afresh
// over the old one comes out exactly as at the start (the back colour wipes
// the old text, so the smoothed letter edges do not build up).
TEST_F(WindowRender, GameOverBringsBackTheSameTitle) {
    game_->Form_Load();
    frame();
    const zk::ui::SurfacePtr first(SDL_DuplicateSurface(screen_.get()));
    press(65);
    ASSERT_EQ(window_.scene().interval, 1);
    game_->Timer1_Timer();  // the best count seen: 30
    game_->ballsInHand = 0;
    game_->shownBalls = 1;
    game_->Timer1_Timer();
    const std::optional<zk::MessageBoxRequest> box = window_.takeMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->prompt, "SCORE 30");
    EXPECT_EQ(box->title, "GAME OVER");
    EXPECT_EQ(window_.scene().interval, 0);
    frame();
    for (int y = 0; y < zk::ui::kClientHeight; ++y) {
        for (int x = 0; x < zk::ui::kClientWidth; ++x) {
            ASSERT_EQ(pixel(x, y), pixelOf(*first, x, y)) << "at (" << x << "," << y << ")";
        }
    }
}

// ---- the playfield --------------------------------------------------------

TEST_F(WindowRender, FirstKeyShowsTheBackgroundLinesAtTheirPixels) {
    startGame();
    frame();
    auto onLine = [](int x, int y) {
        return (x <= 70 && y == 70 - x) || (x >= 260 && y == x - 260) || (x == 25 && y >= 84);
    };
    for (int x = 0; x <= 70; ++x) EXPECT_EQ(pixel(x, 70 - x), kWhite) << "left bevel x " << x;
    // The right bevel runs to the client area's edge at (325, 65).
    for (int x = 260; x < zk::ui::kClientWidth; ++x) {
        EXPECT_EQ(pixel(x, x - 260), kWhite) << "right bevel x " << x;
    }
    for (int y = 84; y <= 286; ++y) EXPECT_EQ(pixel(25, y), kWall) << "lane wall y " << y;
    // Nothing else above the launch spring and the labels: every sprite but
    // the spring still waits below the client area.
    for (int y = 0; y < 152; ++y) {
        for (int x = 0; x < zk::ui::kClientWidth; ++x) {
            if (onLine(x, y)) continue;
            ASSERT_EQ(pixel(x, y), kBlack) << "at (" << x << "," << y << ")";
        }
    }
    EXPECT_TRUE(showsPicture(PictureId::spring, 5, 256));
    // Label2 is still empty until the first tick writes it.
    EXPECT_EQ(count({0, 289, 97, 18}, kBlack), 97 * 18);
}

TEST_F(WindowRender, Label1ShowsRedDigitsOnWhiteInsideItsBorder) {
    startGame();
    frame();
    const Rect box{152, 152, 57, 35};
    for (int x = box.x; x < box.x + box.w; ++x) {
        EXPECT_EQ(pixel(x, box.y), kBorder) << "top border x " << x;
        EXPECT_EQ(pixel(x, box.y + box.h - 1), kBorder) << "bottom border x " << x;
    }
    for (int y = box.y; y < box.y + box.h; ++y) {
        EXPECT_EQ(pixel(box.x, y), kBorder) << "left border y " << y;
        EXPECT_EQ(pixel(box.x + box.w - 1, y), kBorder) << "right border y " << y;
    }
    // Outside the box, the black playfield.
    for (int x = box.x - 1; x <= box.x + box.w; ++x) {
        EXPECT_EQ(pixel(x, box.y - 1), kBlack);
        EXPECT_EQ(pixel(x, box.y + box.h), kBlack);
    }
    // Inside: a white ground with three red digits side by side, centred.
    const Rect inside{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
    EXPECT_GT(count(inside, kWhite), 600);
    const int third = inside.w / 3;
    for (int digit = 0; digit < 3; ++digit) {
        const Rect column{inside.x + digit * third, inside.y, third, inside.h};
        EXPECT_GT(count(column, kLabelRed), 40) << "digit " << digit;
    }
    // Every inside pixel is the ground, the ink or a blend of the two.
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        for (int x = inside.x; x < inside.x + inside.w; ++x) {
            const Rgb c = pixel(x, y);
            EXPECT_TRUE(c.r >= 250 && c.g == c.b) << "at (" << x << "," << y << "): " << str(c);
        }
    }
}

TEST_F(WindowRender, Label2ShowsTheCounterClippedToItsBox) {
    startGame();
    game_->Timer1_Timer();  // writes "持ち球 30"
    frame();
    const Rect box{0, 288, 97, 25};
    const Rect visible{0, 289, 97, 18};  // below the spring's last row, above the client edge
    EXPECT_GT(count(visible, kWhite), 60) << "white text on the counter";
    // The launch spring lies over the label's top row.
    EXPECT_TRUE(showsPicture(PictureId::spring, 5, 256));

    // A text longer than the label is cut off at its right edge.
    window_.Caption(zk::LabelId::Label2, "持ち球 123456789012345");
    frame();
    for (int y = box.y; y < zk::ui::kClientHeight; ++y) {
        for (int x = box.w; x < 140; ++x) {
            ASSERT_EQ(pixel(x, y), kBlack) << "at (" << x << "," << y << ")";
        }
    }
    EXPECT_GT(count(visible, kWhite), 60);

    // A new text replaces the old one at once.
    window_.Caption(zk::LabelId::Label2, "");
    frame();
    EXPECT_EQ(count(visible, kBlack), visible.w * visible.h);
}

TEST_F(WindowRender, FiredBallIsDrawnWhereTheGameMovedIt) {
    startGame();
    press(zk::kDownArrowKey);
    release(zk::kDownArrowKey);
    game_->Timer1_Timer();
    // One tick up the launch lane from its foot at (5, 240).
    ASSERT_EQ(game_->ballX[0], 5);
    ASSERT_EQ(game_->ballY[0], 210);
    frame();
    EXPECT_TRUE(showsPicture(PictureId::ball, 5, 210));
}

// A falling ball lies over the reel display, opaque: its black corners
// cover the label's white.
TEST_F(WindowRender, FallingBallCrossesLabel1OnTop) {
    startGame();
    game_->ballMode[0] = zk::Falling;
    game_->ballX[0] = 170;
    game_->ballY[0] = 135;
    game_->ballVX[0] = 0;
    game_->Timer1_Timer();
    ASSERT_EQ(game_->ballY[0], 150);
    frame();
    EXPECT_TRUE(showsPicture(PictureId::ball, 170, 150));
}

TEST_F(WindowRender, StartPocketShowsNothingUntilItGetsAPicture) {
    window_.Move(zk::star(0), 100, 100);
    frame();
    EXPECT_EQ(count({100, 100, 32, 32}, kBlack), 32 * 32);
    game_->Form_Load();  // the reset gives it the open wings
    press(65);
    frame();
    EXPECT_TRUE(showsPicture(PictureId::start_open, 100, 100));
}

// A ball dropped into the START pocket closes its wings for the 67 ticks of
// the spin; they open again when the reels stop.
TEST_F(WindowRender, StartPocketClosesItsWingsWhileTheReelsSpin) {
    startGame();
    for (int i = 0; i < 3 * 67; ++i) random_.push(0.9);  // no reel steps: no payout
    // Falling, one step above the pocket's row, where the pocket will be
    // after its next step (70 + 2, mouth 8 pixels in).
    game_->ballMode[0] = zk::Falling;
    game_->ballX[0] = 80;
    game_->ballY[0] = 215;
    game_->ballVX[0] = 0;
    game_->Timer1_Timer();
    ASSERT_EQ(game_->spinning, 1);
    // The caught ball still covers the pocket on this tick's frame; it is
    // taken away on the next.
    game_->Timer1_Timer();
    frame();
    EXPECT_TRUE(showsPicture(PictureId::start_closed, static_cast<int>(game_->startX), 230));
    for (int tick = 3; tick <= 66; ++tick) game_->Timer1_Timer();
    ASSERT_EQ(game_->spinning, 1);
    frame();
    EXPECT_TRUE(showsPicture(PictureId::start_closed, static_cast<int>(game_->startX), 230));
    game_->Timer1_Timer();
    ASSERT_EQ(game_->spinning, 0);
    frame();
    EXPECT_TRUE(showsPicture(PictureId::start_open, static_cast<int>(game_->startX), 230));
}

}  // namespace
