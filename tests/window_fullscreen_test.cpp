// The game window made larger, smaller and fullscreen, through the real
// GameWindow and its loop on SDL's offscreen video driver: the playfield at
// the largest whole scale the window holds, centred on black, every frame
// the same as a whole repaint wherever it lies; F11 and Alt+Enter are the
// window's and never the game's; the pointer, the game-over box and a ball
// in flight follow the window whatever its size.
#include "ui/desktop/display_scale.h"
#include "ui/desktop/game_window.h"
#include "ui/desktop/message_box.h"
#include "ui/desktop/pictures.h"
#include "ui/desktop/playfield.h"

#include "tests/game_font_suite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using zk::ui::kClientHeight;
using zk::ui::kClientWidth;
using zk::ui::PlayfieldPlace;

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event click(Uint32 type, Uint32 window, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// Ways to turn fullscreen on or off, each as the keyboard types it.
struct Toggle {
    const char* name;
    std::function<void()> type;
};

void typeF11() {
    push(keyEvent(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11));
    push(keyEvent(SDL_KEYUP, SDLK_F11, SDL_SCANCODE_F11));
}

void typeAltEnter(SDL_Keycode alt, SDL_Scancode altPlace, Uint16 altBit, SDL_Keycode enter, SDL_Scancode enterPlace) {
    push(keyEvent(SDL_KEYDOWN, alt, altPlace, altBit));
    push(keyEvent(SDL_KEYDOWN, enter, enterPlace, altBit));
    push(keyEvent(SDL_KEYUP, enter, enterPlace, altBit));
    push(keyEvent(SDL_KEYUP, alt, altPlace));
}

const Toggle kToggles[] = {
    {"F11", typeF11},
    {"Alt+Enter",
     [] { typeAltEnter(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, SDLK_RETURN, SDL_SCANCODE_RETURN); }},
    {"AltGr+keypad Enter",
     [] { typeAltEnter(SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER); }},
};

// Where two rows of pixels first differ, as "(x, y)", or empty.
std::string firstDifference(const SDL_Surface& a, SDL_Rect inA, const SDL_Surface& b) {
    for (int y = 0; y < inA.h; ++y) {
        const auto* rowA = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + (inA.y + y) * a.pitch);
        const auto* rowB = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
        for (int x = 0; x < inA.w; ++x) {
            if ((rowA[inA.x + x] & 0xFFFFFF) != (rowB[x] & 0xFFFFFF)) {
                std::ostringstream at;
                at << '(' << x << ", " << y << ')';
                return at.str();
            }
        }
    }
    return {};
}

// Runs a given number of ticks, then ends the loop; calls `onFrame` after
// every frame the window draws.
class Ticks final : public zk::ui::LoopObserver {
public:
    explicit Ticks(int ticks, std::function<void(int)> everyTick = {}, std::function<void()> everyFrame = {})
        : left_(ticks), everyTick_(std::move(everyTick)), everyFrame_(std::move(everyFrame)) {}
    void onTick(zk::ui::TickClock::time_point, zk::ui::TickClock::time_point) override {
        if (everyTick_) everyTick_(ran_);
        ++ran_;
        if (--left_ == 0) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    void onFrame() override {
        if (everyFrame_) everyFrame_();
    }

private:
    int left_;
    int ran_ = 0;
    std::function<void(int)> everyTick_;
    std::function<void()> everyFrame_;
};

class WindowFullscreen : public zk::tests::GameFontSuite {
protected:
    // The window handles every event so far: a quit request queued behind
    // them ends its loop.
    void settle() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        window_.run();
    }
    // The window's own events that a toggle queues (its new size) come
    // after the quit request that settle() queued: handled by a second.
    void settleToggle() {
        settle();
        settle();
    }
    void runTicks(int ticks) {
        ASSERT_NE(window_.scene().interval, 0) << "no ticks would come";
        Ticks counter(ticks);
        window_.run(&counter);
    }
    void startGame() {
        push(keyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
        push(keyEvent(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE));
        settle();
        ASSERT_EQ(game().started, 1);
    }
    zk::Form1& game() { return window_.game(); }
    bool fullscreen() {
        return (SDL_GetWindowFlags(window_.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Point windowSize() {
        SDL_Point size{};
        SDL_GetWindowSize(window_.window(), &size.x, &size.y);
        return size;
    }

    // The window shows the frame it is to show, at the place its surface's
    // size calls for: the playfield exactly as a whole repaint at that
    // scale draws it, and black all round.
    std::string wrongPixels() {
        const SDL_Surface& shown = *SDL_GetWindowSurface(window_.window());
        const PlayfieldPlace want = zk::ui::placePlayfield(shown.w, shown.h);
        if (!(window_.place() == want)) {
            std::ostringstream why;
            why << "the playfield is at scale " << window_.place().scale << " at (" << window_.place().origin.x
                << ", " << window_.place().origin.y << ") in " << shown.w << " x " << shown.h << ", expected "
                << want.scale << " at (" << want.origin.x << ", " << want.origin.y << ")";
            return why.str();
        }
        std::unique_ptr<zk::ui::Playfield>& whole = reference_[want.scale];
        if (!whole) whole = std::make_unique<zk::ui::Playfield>(zk::ui::picturesDir(), *font_, want.scale);
        const SDL_Rect field = want.area();
        zk::ui::SurfacePtr fresh(SDL_CreateRGBSurfaceWithFormat(0, field.w, field.h, 32, shown.format->format));
        whole->draw(window_.shownFrame(), *fresh, true);
        const std::string at = firstDifference(shown, field, *fresh);
        if (!at.empty()) return "the playfield differs from a whole repaint at " + at;
        for (int y = 0; y < shown.h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown.pixels) + y * shown.pitch);
            for (int x = 0; x < shown.w; ++x) {
                const SDL_Point p{x, y};
                if (SDL_PointInRect(&p, &field) == SDL_FALSE && (row[x] & 0xFFFFFF) != 0) {
                    std::ostringstream why;
                    why << "pixel (" << x << ", " << y << ") round the playfield is not black";
                    return why.str();
                }
            }
        }
        return {};
    }

    zk::ui::GameWindow window_{zk::ui::picturesDir()};
    std::map<int, std::unique_ptr<zk::ui::Playfield>> reference_;
};

// Made larger or smaller by the player or the desktop, at any moment of
// play: the playfield is redrawn whole at the largest whole scale that fits,
// centred on black, and a ball in flight flies on.
TEST_F(WindowFullscreen, TheWindowGrowsAndShrinksByWholeSteps) {
    startGame();
    push(keyEvent(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN));
    settle();
    runTicks(20);
    push(keyEvent(SDL_KEYUP, SDLK_DOWN, SDL_SCANCODE_DOWN));
    settle();
    ASSERT_EQ(game().nextBall, 1);
    const struct {
        int width, height;
    } sizes[] = {{700, 650}, {978, 921}, {977, 921}, {1000, 700}, {326, 307}, {1300, 1228}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        runTicks(2);
        SDL_SetWindowSize(window_.window(), size.width, size.height);
        settle();
        const SDL_Surface& surface = *SDL_GetWindowSurface(window_.window());
        ASSERT_EQ(surface.w, size.width);
        ASSERT_EQ(surface.h, size.height);
        EXPECT_EQ(wrongPixels(), "");
        EXPECT_NE(game().ballMode[0], zk::Ready) << "the ball is still in flight";
    }
    EXPECT_EQ(game().nextBall, 1);

    // Never below the playfield at 1x.
    SDL_SetWindowSize(window_.window(), 100, 100);
    settle();
    const SDL_Point smallest = windowSize();
    EXPECT_EQ(smallest.x, kClientWidth);
    EXPECT_EQ(smallest.y, kClientHeight);
    EXPECT_EQ(wrongPixels(), "");
}

// F11, Alt+Enter and AltGr with the keypad's Enter each turn fullscreen on
// and off again, on the title, without starting a game; fullscreen shows the
// playfield at the largest whole scale the screen holds, and the window
// comes back at its size and place.
TEST_F(WindowFullscreen, F11AndAltEnterToggleFullscreenWithoutStartingAGame) {
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
    SDL_Point at{};
    SDL_GetWindowPosition(window_.window(), &at.x, &at.y);
    for (const Toggle& toggle : kToggles) {
        SCOPED_TRACE(toggle.name);
        toggle.type();
        settleToggle();
        ASSERT_TRUE(fullscreen());
        const SDL_Surface& surface = *SDL_GetWindowSurface(window_.window());
        EXPECT_EQ(surface.w, screen.w);
        EXPECT_EQ(surface.h, screen.h);
        EXPECT_GT(window_.place().scale, 1);
        EXPECT_EQ(wrongPixels(), "");
        EXPECT_EQ(game().started, 0);
        EXPECT_TRUE(window_.scene().frame.title.visible);

        toggle.type();
        settleToggle();
        EXPECT_FALSE(fullscreen());
        const SDL_Point size = windowSize();
        EXPECT_EQ(size.x, kClientWidth);
        EXPECT_EQ(size.y, kClientHeight);
        SDL_Point back{};
        SDL_GetWindowPosition(window_.window(), &back.x, &back.y);
        EXPECT_EQ(back.x, at.x);
        EXPECT_EQ(back.y, at.y);
        EXPECT_EQ(wrongPixels(), "");
        EXPECT_EQ(game().started, 0);
    }
    // Alt alone is a key like any other: the game hears it, at its release.
    push(keyEvent(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
    settle();
    EXPECT_EQ(game().started, 0);
    push(keyEvent(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT));
    settle();
    EXPECT_EQ(game().started, 1);
}

// The Down arrow held, its repeats coming, while fullscreen goes on and off
// with F11 and Alt+Enter: one ball is fired at the release, with the charge
// of every tick it was held.
TEST_F(WindowFullscreen, ADownArrowHeldAcrossTheTogglesFiresOneBallWithItsWholeCharge) {
    startGame();
    push(keyEvent(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN));
    settle();
    int held = 0;
    for (const Toggle& toggle : kToggles) {
        runTicks(3);
        held += 3;
        toggle.type();
        push(keyEvent(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 1));
        settle();
    }
    runTicks(3);
    held += 3;
    ASSERT_EQ(game().nextBall, 0) << "a ball went before the Down arrow was let go";
    push(keyEvent(SDL_KEYUP, SDLK_DOWN, SDL_SCANCODE_DOWN));
    settle();
    EXPECT_EQ(game().nextBall, 1);
    EXPECT_EQ(game().ballsInHand, 29);
    EXPECT_NE(game().ballMode[0], zk::Ready);
    EXPECT_GE(game().ballCharge[0], held);
}

// Every frame drawn where it changed, at a place off the window's corner
// and at every scale the window passes through (larger, fullscreen, back),
// is the frame a whole repaint gives.
TEST_F(WindowFullscreen, EveryFrameAtEveryPlaceIsTheWholeFrame) {
    SDL_SetWindowSize(window_.window(), 700, 650);
    settle();
    startGame();
    std::string wrong;
    int frames = 0;
    bool holding = false;
    bool fired = false;
    const auto player = [&](int tick) {
        for (const zk::Number mode : game().ballMode) fired = fired || mode != zk::Ready;
        // Shots of a few ticks without pause, and the window changed now
        // and then with balls in the air.
        if (tick % 5 == 0) {
            push(keyEvent(holding ? SDL_KEYUP : SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN));
            holding = !holding;
        }
        if (tick == 60) SDL_SetWindowSize(window_.window(), 1000, 950);
        if (tick == 120) typeF11();
        if (tick == 180) typeF11();
        if (tick == 240) SDL_SetWindowSize(window_.window(), 500, 400);
    };
    const auto check = [&] {
        ++frames;
        if (wrong.empty()) {
            const std::string now = wrongPixels();
            if (!now.empty()) wrong = "frame " + std::to_string(frames) + ": " + now;
        }
    };
    Ticks ticks(300, player, check);
    window_.run(&ticks);
    EXPECT_EQ(wrong, "");
    EXPECT_GE(frames, 300);
    // Seen while it flies: the counts at the end say nothing, as a ball
    // that lands in a pocket can win back more than the shots cost.
    EXPECT_TRUE(fired) << "no ball was fired";
}

// A display slow to take the frames (a whole screen's worth enlarged by a
// CPU-drawn OpenGL, on a busy machine) leaves the loop behind the ticks'
// grid all the time, with no moment to wait for events in: the keys are
// still heard between the ticks.
TEST_F(WindowFullscreen, KeysAreHeardWhenFramesTakeLongerThanATick) {
    startGame();
    // Slow for the first 20 ticks only, so that the run ends either way.
    int tickNow = 0;
    const auto slowDisplay = [&] {
        if (tickNow < 20) SDL_Delay(25);
    };
    int heldAt = -1;
    const auto player = [&](int tick) {
        tickNow = tick;
        if (tick == 2) push(keyEvent(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN));
        if (heldAt < 0 && game().ballHeld[0] == 1) heldAt = tick;
    };
    Ticks ticks(30, player, slowDisplay);
    window_.run(&ticks);
    ASSERT_GE(heldAt, 0) << "the Down arrow was never heard";
    EXPECT_LE(heldAt, 4) << "the Down arrow waited for the display to catch up";
}

// A press anywhere on the window, on the playfield or on the black round
// it, is the Down arrow, at any size.
TEST_F(WindowFullscreen, ThePointerActsOnTheWholeWindow) {
    SDL_SetWindowSize(window_.window(), 1000, 700);
    settle();
    const Uint32 id = SDL_GetWindowID(window_.window());
    const SDL_Rect field = window_.place().area();
    ASSERT_GT(field.x, 0);
    push(click(SDL_MOUSEBUTTONDOWN, id, 5, 5));
    push(click(SDL_MOUSEBUTTONUP, id, 5, 5));
    settle();
    ASSERT_EQ(game().started, 1) << "a press on the black started no game";
    EXPECT_EQ(game().nextBall, 1);
    for (const SDL_Point& at : {SDL_Point{field.x + field.w / 2, field.y + field.h / 2}, SDL_Point{995, 695}}) {
        const zk::Number ball = game().nextBall;
        push(click(SDL_MOUSEBUTTONDOWN, id, at.x, at.y));
        settle();
        EXPECT_EQ(game().ballHeld[ball], 1);
        runTicks(4);
        push(click(SDL_MOUSEBUTTONUP, id, at.x, at.y));
        settle();
        EXPECT_EQ(game().nextBall, ball + 1);
        EXPECT_GE(game().ballCharge[ball], 4);
    }
}

// The game-over box opens centred over the playfield, drawn at its scale,
// and stays centred over it when fullscreen goes on under it.
TEST_F(WindowFullscreen, TheBoxIsCentredOverThePlayfield) {
    SDL_SetWindowSize(window_.window(), 1000, 700);
    settle();
    startGame();
    game().ballsInHand = 0;
    game().shownBalls = 1;
    runTicks(1);
    ASSERT_TRUE(window_.boxOpen());
    SDL_Window* box = SDL_GetWindowFromID(SDL_GetWindowID(window_.window()) + 1);
    ASSERT_NE(box, nullptr);
    ASSERT_STREQ(SDL_GetWindowTitle(box), "GAME OVER");
    const auto centres = [&](const char* when) {
        SDL_Rect parent{};
        SDL_Rect shown{};
        SDL_GetWindowPosition(window_.window(), &parent.x, &parent.y);
        SDL_GetWindowSize(window_.window(), &parent.w, &parent.h);
        SDL_GetWindowPosition(box, &shown.x, &shown.y);
        SDL_GetWindowSize(box, &shown.w, &shown.h);
        const SDL_Rect field = window_.place().area();
        EXPECT_LE(std::abs((shown.x + shown.w / 2) - (parent.x + field.x + field.w / 2)), 1) << when;
        EXPECT_LE(std::abs((shown.y + shown.h / 2) - (parent.y + field.y + field.h / 2)), 1) << when;
    };
    centres("opened");
    int width = 0;
    SDL_GetWindowSize(box, &width, nullptr);
    EXPECT_EQ(width % 2, 0) << "drawn at the playfield's scale, 2";
    EXPECT_GE(width, zk::ui::layOutBox(0, 0, 2).width);
    typeF11();
    settleToggle();
    ASSERT_TRUE(fullscreen());
    ASSERT_TRUE(window_.boxOpen()) << "F11 is the window's, not the box's";
    centres("fullscreen under the box");
    EXPECT_EQ(wrongPixels(), "");
}

}  // namespace

int main(int argc, char** argv) {
    // Windows that no one sees, on no display, their surfaces in plain
    // memory as on X11. Set in the environment, since SDL_Quit forgets the
    // hints set by SDL_SetHint, and each test starts and quits SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
