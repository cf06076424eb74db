// The window repaints only what changed since its last frame. These tests
// hold that to the one thing that matters: after every event of a long game
// the picture is exactly the one a full repaint gives. And a window the
// desktop squeezes below the playfield's size hears only of its own pixels.
#include "tests/fuzz/checked_game.h"
#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"
#include "ui/desktop/pictures.h"
#include "ui/desktop/playfield.h"

#include "tests/game_font_suite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

using zk::Number;
using zk::robust::CheckedGame;
using zk::ui::kClientHeight;
using zk::ui::kClientWidth;

class WindowFrames : public zk::tests::GameFontSuite {
protected:
    static zk::ui::SurfacePtr surface(int width, int height) {
        zk::ui::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
        EXPECT_TRUE(s) << SDL_GetError();
        return s;
    }

    // Where the two surfaces first differ, or empty if they are the same.
    static std::string firstDifference(const SDL_Surface& a, const SDL_Surface& b) {
        for (int y = 0; y < a.h; ++y) {
            const auto* rowA = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch);
            const auto* rowB = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
            for (int x = 0; x < a.w; ++x) {
                if ((rowA[x] & 0xFFFFFF) != (rowB[x] & 0xFFFFFF)) {
                    std::ostringstream at;  // a stream: GCC 12 takes string sums for overlapping copies
                    at << '(' << x << ", " << y << ')';
                    return at.str();
                }
            }
        }
        return {};
    }

};

// A player who fires without pause, with holds of 0 to 12 ticks (most of
// them short, over the pockets), and starts the next game at once: in 6000
// ticks the balls run every road, the pockets catch, the reels spin, the
// counter climbs and falls, and games end and start again. Each event is
// drawn twice, once as the window draws it (what changed) and once whole,
// and the two pictures must be the same. The box's frame is drawn too, as
// the window shows it behind the game-over box. At 3x (a window made
// larger, or fullscreen on a 1920 x 1080 screen) the same for a shorter
// game: every rectangle is scaled, so a mistake shows at once.
TEST_F(WindowFrames, RepaintingWhatChangedGivesTheWholeFrame) {
    const struct {
        int scale;
        std::uint64_t ticks;
        bool everyRoad;  // long enough to see every part of the game at work
    } runs[] = {{1, 6000, true}, {3, 1500, false}};
    for (const auto& run : runs) {
        SCOPED_TRACE("scale " + std::to_string(run.scale));
        zk::ui::Playfield changes(zk::ui::picturesDir(), *font_, run.scale);
        zk::ui::Playfield whole(zk::ui::picturesDir(), *font_, run.scale);
        const zk::ui::SurfacePtr window = surface(kClientWidth * run.scale, kClientHeight * run.scale);
        const zk::ui::SurfacePtr fresh = surface(kClientWidth * run.scale, kClientHeight * run.scale);
        CheckedGame game;
        std::uint64_t event = 0;
        bool counterRose = false;
        bool counterFell = false;
        const auto both = [&](const zk::Frame& frame, const char* what) {
            ++event;
            changes.draw(frame, *window);
            whole.draw(frame, *fresh, true);
            const std::string at = firstDifference(*window, *fresh);
            ASSERT_TRUE(at.empty()) << "event " << event << " (" << what << "): the repainted frame differs at "
                                    << at;
        };
        both(game.shown(), "load");

        constexpr int kHolds[] = {0, 3, 1, 5, 0, 2, 4, 6, 1, 3, 8, 12, 2, 7, 9, 10, 11};
        std::size_t hold = 0;
        while (game.counts().ticks < run.ticks) {
            ASSERT_TRUE(game.ok()) << game.violation();
            if (game.state().started == 0) {
                game.keyDown(32);
                both(game.shown(), "the key that starts a game");
                game.keyUp(32);
                both(game.shown(), "its release");
                continue;
            }
            game.keyDown(zk::kDownArrowKey);
            both(game.shown(), "keydown");
            for (int t = 0; t < kHolds[hold % std::size(kHolds)]; ++t) {
                game.tick();
                both(game.shown(), "tick");
            }
            ++hold;
            game.keyUp(zk::kDownArrowKey);
            both(game.shown(), "keyup");
            for (int t = 0; t < 3 && game.timerRunning(); ++t) {
                const Number shown = game.state().shownBalls;
                game.tick();
                if (game.messageBox()) both(game.messageBox()->behind, "the frame behind the game-over box");
                both(game.shown(), "tick");
                if (game.state().started == 1) {
                    counterRose = counterRose || game.state().shownBalls > shown;
                    counterFell = counterFell || game.state().shownBalls < shown;
                }
            }
        }
        ASSERT_TRUE(game.ok()) << game.violation();
        if (!run.everyRoad) continue;
        const zk::robust::PlayCounts& seen = game.counts();
        EXPECT_GT(seen.inCaptures, 0u);
        EXPECT_GT(seen.spins, 0u);
        EXPECT_GT(seen.gameOvers, 1u);
        EXPECT_TRUE(counterRose) << "the counter never climbed";
        EXPECT_TRUE(counterFell) << "the counter never ran down";
    }
}

// A desktop may make the window smaller than the playfield: the playfield
// draws what fits and reports no pixel beyond the surface, which the
// display would refuse.
TEST_F(WindowFrames, ASqueezedWindowHearsOnlyOfItsOwnPixels) {
    zk::ui::Playfield playfield(zk::ui::picturesDir(), *font_);
    const zk::ui::SurfacePtr small = surface(200, 150);
    CheckedGame game;
    const std::vector<SDL_Rect>& painted = playfield.draw(game.shown(), *small);
    ASSERT_FALSE(painted.empty());
    for (const SDL_Rect& r : painted) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, small->w);
        EXPECT_LE(r.y + r.h, small->h);
    }
}

}  // namespace
