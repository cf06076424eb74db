// The playfield at a desktop's scale, and the reel digits whole in their
// label at every scale: drawn into memory as the window draws.
#include "game/form1.h"
#include "tools/scripted_random.h"
#include "ui/desktop/display_scale.h"
#include "ui/desktop/x11/xft_dpi.h"
#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"
#include "ui/desktop/pictures.h"
#include "ui/contract/platform.h"
#include "ui/desktop/playfield.h"

#include "tests/game_font_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using zk::ui::kClientHeight;
using zk::ui::kClientWidth;

Uint32 pixelAt(const SDL_Surface& s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch)[x] & 0xFFFFFF;
}

class WindowScale : public zk::tests::GameFontSuite {
protected:
    static zk::ui::SurfacePtr screen(int scale) {
        zk::ui::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kClientWidth * scale, kClientHeight * scale, 32,
                                                            SDL_PIXELFORMAT_RGB888));
        EXPECT_TRUE(s) << SDL_GetError();
        return s;
    }

    // In play, with every ball in the air and the START pocket's wings
    // closed in a spin, so every picture is on show.
    void busyGame() {
        game_.Form_Load();
        std::int16_t key = 65;
        game_.Form_KeyDown(key, 0);
        const zk::Number modes[zk::kBalls] = {zk::Launching, zk::LeftRail, zk::TopRail, zk::RightRail, zk::Falling};
        const zk::Number xs[zk::kBalls] = {5, 20, 101, 262, 150};
        const zk::Number ys[zk::kBalls] = {240, 50, 0, 15, 140};
        for (int i = 0; i < zk::kBalls; ++i) {
            game_.ballMode[i] = modes[i];
            game_.ballX[i] = xs[i];
            game_.ballY[i] = ys[i];
            game_.ballCharge[i] = 9;
        }
        game_.spinning = 1;
        game_.Timer1_Timer();
    }

    zk::Platform window_;
    zk::ScriptedRandom random_;
    zk::Form1 game_{window_, random_};
};

// At 2x and 3x every pixel of the pictures is a block of the same colour,
// at that many times its place: the background, the balls, the pockets and
// the spring, exactly the 1x frame enlarged. Only the labels' text is drawn
// anew at the larger size.
TEST_F(WindowScale, EveryPicturePixelBecomesABlockOfItsColour) {
    busyGame();
    zk::ui::Playfield one(zk::ui::picturesDir(), *font_, 1);
    const zk::ui::SurfacePtr small = screen(1);
    one.draw(window_.frame(), *small);
    const auto inLabel = [](int x, int y) {
        for (const SDL_Rect& box : {zk::ui::kLabel1Look.box, zk::ui::kLabel2Look.box}) {
            if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) return true;
        }
        return false;
    };
    for (const int scale : {2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        zk::ui::Playfield larger(zk::ui::picturesDir(), *font_, scale);
        const zk::ui::SurfacePtr large = screen(scale);
        larger.draw(window_.frame(), *large);
        for (int y = 0; y < kClientHeight; ++y) {
            for (int x = 0; x < kClientWidth; ++x) {
                if (inLabel(x, y)) continue;
                const Uint32 want = pixelAt(*small, x, y);
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        ASSERT_EQ(pixelAt(*large, scale * x + dx, scale * y + dy), want)
                            << "block of (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

// Text at 2x is rendered at twice its pixel size, not enlarged: the ball
// counter shows exactly what the face draws at twice the size, and that is
// not what an enlarged 1x rendering would show.
TEST_F(WindowScale, TextAtTwiceTheScaleIsRenderedAtTwiceTheSize) {
    busyGame();
    zk::ui::Playfield two(zk::ui::picturesDir(), *font_, 2);
    const zk::ui::SurfacePtr large = screen(2);
    two.draw(window_.frame(), *large);

    const SDL_Rect box = zk::ui::kLabel2Look.box;
    const zk::ui::SurfacePtr native(SDL_CreateRGBSurfaceWithFormat(0, box.w * 2, box.h * 2, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_TRUE(native);
    SDL_FillRect(native.get(), nullptr, 0);
    const int pixels = zk::ui::GameFont::pixelsForPoints(zk::ui::kLabel2Look.points) * 2;
    const std::string counter = window_.frame().label2.str();
    const zk::ui::SurfacePtr glyphs(
        TTF_RenderUTF8_Blended(&font_->ofPixels(pixels, false, false), counter.c_str(), {255, 255, 255, 255}));
    ASSERT_TRUE(glyphs) << TTF_GetError();
    SDL_BlitSurface(glyphs.get(), nullptr, native.get(), nullptr);

    // The launch spring's last coil row lies on the counter's top row.
    const SDL_Rect spring{5 * 2, 256 * 2, 15 * 2, 33 * 2};
    int lonePixels = 0;  // ink that differs from its 2 x 2 block: detail no enlargement has
    // The box reaches below the client area; only its rows inside count.
    for (int y = 0; y < box.h * 2 && box.y * 2 + y < large->h; ++y) {
        for (int x = 0; x < box.w * 2; ++x) {
            const SDL_Point at{box.x * 2 + x, box.y * 2 + y};
            if (SDL_PointInRect(&at, &spring) == SDL_TRUE) continue;
            const Uint32 got = pixelAt(*large, box.x * 2 + x, box.y * 2 + y);
            ASSERT_EQ(got, pixelAt(*native, x, y)) << "counter pixel (" << x << ", " << y << ")";
            lonePixels += got != pixelAt(*large, box.x * 2 + (x & ~1), box.y * 2 + (y & ~1)) ? 1 : 0;
        }
    }
    EXPECT_GT(lonePixels, 50) << "the counter looks enlarged from 1x";
}

// The reel digits are exactly what the font draws at the scale, centred by
// their ink on the white window inside the border: the label keeps only
// the ink of each text it has drawn, and draws it again from that.
TEST_F(WindowScale, TheReelDigitsAreExactlyWhatTheFontDraws) {
    game_.Form_Load();
    for (int scale : {1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        zk::ui::Playfield playfield(zk::ui::picturesDir(), *font_, scale);
        const zk::ui::SurfacePtr target = screen(scale);
        const SDL_Rect box = zk::ui::kLabel1Look.box;
        const int width = box.w * scale;
        const int height = box.h * scale;
        TTF_Font& face = font_->ofPixels(playfield.reelTextPixels() * scale, zk::ui::kLabel1Look.bold, false);
        // Twice each: the second time from what the label kept.
        for (const char* text : {"135", "777", "191", "999", "135", "777"}) {
            SCOPED_TRACE(text);
            window_.Caption(zk::LabelId::Label1, text);
            zk::Frame frame = window_.frame();
            frame.title.visible = false;
            playfield.draw(frame, *target);

            const zk::ui::SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, text, zk::ui::kLabel1Look.text));
            ASSERT_TRUE(glyphs) << TTF_GetError();
            int inkLeft = glyphs->w, inkRight = -1;
            for (int y = 0; y < glyphs->h; ++y) {
                for (int x = 0; x < glyphs->w; ++x) {
                    const Uint32 argb = reinterpret_cast<const Uint32*>(
                        static_cast<const Uint8*>(glyphs->pixels) + y * glyphs->pitch)[x];
                    if ((argb >> 24) == 0) continue;  // no coverage: no ink
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
            const zk::ui::SurfacePtr want(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
            SDL_FillRect(want.get(), nullptr, 0xFFFFFF);
            SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
            SDL_Rect at{(width - (inkRight - inkLeft + 1)) / 2 - inkLeft, scale, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs.get(), nullptr, want.get(), &at);
            // Inside the border ring, pixel for pixel.
            for (int y = scale; y < height - scale; ++y) {
                for (int x = scale; x < width - scale; ++x) {
                    ASSERT_EQ(pixelAt(*target, box.x * scale + x, box.y * scale + y), pixelAt(*want, x, y))
                        << "reel pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// The ball counter is exactly what the font draws at the scale, from the
// box's left edge on black, whether its text is new, kept from a moment ago
// or dropped long since and rendered again: the label keeps the ink of the
// last few dozen counts it drew.
TEST_F(WindowScale, TheCounterIsExactlyWhatTheFontDraws) {
    busyGame();
    // Counts down and up as in play, then ones seen long before.
    std::vector<std::string> counts;
    for (int n = 30; n >= 0; n -= 3) counts.push_back(std::to_string(n));
    for (int n = 0; n <= 100; n += 2) counts.push_back(std::to_string(n));
    for (const char* again : {"30", "27", "96", "30", "100000"}) counts.emplace_back(again);
    for (int scale : {1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        zk::ui::Playfield playfield(zk::ui::picturesDir(), *font_, scale);
        const zk::ui::SurfacePtr target = screen(scale);
        const SDL_Rect box = zk::ui::kLabel2Look.box;
        const int pixels = zk::ui::GameFont::pixelsForPoints(zk::ui::kLabel2Look.points) * scale;
        TTF_Font& face = font_->shared(pixels, zk::ui::kLabel2Look.bold, false);
        // The launch spring lies over the counter's top row; the box reaches
        // below the client area.
        const SDL_Rect spring{5 * scale, 256 * scale, 15 * scale, 33 * scale};
        const int rows = std::min(box.h, kClientHeight - box.y) * scale;
        for (const std::string& count : counts) {
            SCOPED_TRACE(count);
            const std::string text = "持ち球 " + count;
            window_.Caption(zk::LabelId::Label2, text);
            playfield.draw(window_.frame(), *target);

            const zk::ui::SurfacePtr want(
                SDL_CreateRGBSurfaceWithFormat(0, box.w * scale, box.h * scale, 32, SDL_PIXELFORMAT_RGB888));
            ASSERT_TRUE(want);
            SDL_FillRect(want.get(), nullptr, 0);
            const zk::ui::SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, text.c_str(), zk::ui::kLabel2Look.text));
            ASSERT_TRUE(glyphs) << TTF_GetError();
            SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(glyphs.get(), nullptr, want.get(), nullptr);
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < box.w * scale; ++x) {
                    const SDL_Point at{box.x * scale + x, box.y * scale + y};
                    if (SDL_PointInRect(&at, &spring) == SDL_TRUE) continue;
                    ASSERT_EQ(pixelAt(*target, at.x, at.y), pixelAt(*want, x, y))
                        << "counter pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// Every reel text, 111 to 999, shows whole in the reel display at 1x and at
// 2x: its ink at least one pixel clear of the border on every side and
// centred to within a pixel, all at one size.
TEST_F(WindowScale, EveryReelTextShowsWholeAndCentred) {
    game_.Form_Load();
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        zk::ui::Playfield playfield(zk::ui::picturesDir(), *font_, scale);
        const zk::ui::SurfacePtr target = screen(scale);
        const SDL_Rect box = zk::ui::kLabel1Look.box;
        const int left = box.x * scale, top = box.y * scale, width = box.w * scale, height = box.h * scale;
        const Uint32 white = 0xFFFFFF;
        const Uint32 border = (zk::ui::kLabelBorder.r << 16) | (zk::ui::kLabelBorder.g << 8) | zk::ui::kLabelBorder.b;
        for (const std::string& text : zk::ui::reelTexts()) {
            SCOPED_TRACE(text);
            window_.Caption(zk::LabelId::Label1, text);
            zk::Frame frame = window_.frame();
            frame.title.visible = false;
            playfield.draw(frame, *target);
            // The border: the outer ring, one playfield pixel thick.
            int inkLeft = width, inkRight = -1, inkTop = height, inkBottom = -1;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const Uint32 p = pixelAt(*target, left + x, top + y);
                    const bool ring = x < scale || y < scale || x >= width - scale || y >= height - scale;
                    if (ring) {
                        ASSERT_EQ(p, border) << "border pixel (" << x << ", " << y << ")";
                        continue;
                    }
                    if (p == white) continue;
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
            ASSERT_GE(inkRight, inkLeft) << "no ink";
            // One clear pixel inside the border ring on each side.
            EXPECT_GE(inkLeft, scale + 1);
            EXPECT_LE(inkRight, width - scale - 2);
            EXPECT_GE(inkTop, scale + 1);
            EXPECT_LE(inkBottom, height - scale - 2);
            const int marginLeft = inkLeft;
            const int marginRight = width - 1 - inkRight;
            EXPECT_LE(std::abs(marginLeft - marginRight), 1) << "margins " << marginLeft << " and " << marginRight;
        }
    }
}

// The size is the largest that fits: one pixel more and some reel text no
// longer shows whole.
TEST_F(WindowScale, ReelDigitsTakeTheLargestSizeThatFits) {
    zk::ui::Playfield playfield(zk::ui::picturesDir(), *font_);
    const int chosen = playfield.reelTextPixels();
    const int largest = zk::ui::GameFont::pixelsForPoints(zk::ui::kLabel1Look.points);
    ASSERT_LE(chosen, largest) << "never above 24 pt";
    if (chosen == largest) return;
    zk::ui::Label bigger(*font_, zk::ui::kLabel1Look, 1, chosen + 1);
    const SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
    bool someTextSpills = false;
    const int width = zk::ui::kLabel1Look.box.w;
    for (const std::string& text : zk::ui::reelTexts()) {
        SDL_Surface& image = bigger.image(text, *format);
        // Ink in the column just inside the border, or the one past it on
        // the right, touches the border: not one pixel clear.
        for (int y = 1; y < image.h - 1 && !someTextSpills; ++y) {
            for (int x : {1, width - 2}) someTextSpills = someTextSpills || pixelAt(image, x, y) != 0xFFFFFF;
        }
    }
    SDL_FreeFormat(const_cast<SDL_PixelFormat*>(format));
    EXPECT_TRUE(someTextSpills) << chosen + 1 << " px would fit too";
}

// ---- the desktop's scale factor ---------------------------------------------

TEST(DisplayScale, XftDpiIsReadFromTheResourceDatabase) {
    const struct {
        const char* resources;
        std::optional<double> dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi: 144\nXft.hinting: 1\n", 144},
        {"Xft.dpi:\t96.5\n", 96.5},
        {"Xcursor.size: 48\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(zk::ui::xftDpi(c.resources), c.dpi) << c.resources;
}

TEST(DisplayScale, DpiRoundsToTheNearestWholeFactorHalvesUp) {
    const struct {
        double dpi;
        int scale;
    } cases[] = {{96, 1}, {120, 1}, {143.9, 1}, {144, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3}, {48, 1}, {1, 1}};
    for (const auto& c : cases) EXPECT_EQ(zk::ui::scaleForDpi(c.dpi), c.scale) << c.dpi;
}

TEST(DisplayScale, TheWindowMustFitTheScreensUsableArea) {
    const struct {
        int wanted;
        SDL_Rect usable;
        int scale;
    } cases[] = {
        {2, {0, 0, 1920, 1080}, 2},
        {3, {0, 0, 1920, 1020}, 3},
        {3, {0, 0, 1920, 900}, 2},   // 921 rows would not fit
        {2, {0, 0, 640, 480}, 1},
        {2, {0, 0, 200, 200}, 1},    // never below 1
        {0, {0, 0, 1920, 1080}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zk::ui::fittingScale(c.wanted, kClientWidth, kClientHeight, c.usable), c.scale)
            << c.wanted << " on " << c.usable.w << " x " << c.usable.h;
    }
}

// The playfield in a window of any size: the largest whole scale that
// fits, never below 1, centred with the odd pixel to the right and below.
TEST(DisplayScale, ThePlayfieldTakesTheLargestWholeScaleThatFitsCentred) {
    const struct {
        int width, height;
        int scale, x, y;
    } cases[] = {
        {326, 307, 1, 0, 0},
        {700, 650, 2, 24, 18},
        {1920, 1080, 3, 471, 79},
        {3840, 2160, 7, 779, 5},
        {2560, 1440, 4, 628, 106},
        // One pixel short of a step, each way, and just there.
        {651, 614, 1, 162, 153},
        {652, 613, 1, 163, 153},
        {652, 614, 2, 0, 0},
        {977, 2000, 2, 162, 693},
        {978, 921, 3, 0, 0},
        {2281, 2149, 6, 162, 153},
        // Wide and tall windows: the short side sets the scale.
        {5000, 307, 1, 2337, 0},
        {326, 5000, 1, 0, 2346},
        // Smaller than the playfield (a desktop that ignores the minimum):
        // its top-left part, at 1x.
        {200, 150, 1, 0, 0},
        {1, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const zk::ui::PlayfieldPlace place = zk::ui::placePlayfield(c.width, c.height);
        EXPECT_EQ(place.scale, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ(place.origin.x, c.x) << c.width << " x " << c.height;
        EXPECT_EQ(place.origin.y, c.y) << c.width << " x " << c.height;
    }
}

}  // namespace
