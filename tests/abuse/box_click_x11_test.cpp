// The game-over box on a real X server (DISPLAY), clicked the moment it
// appears. With no window manager the box takes the keyboard as it opens,
// and SDL by default drops a click that it reads within a few milliseconds
// of a window's focus arriving. A player's click never comes that soon, but
// a loaded machine can leave the game descheduled long enough that it reads
// the focus and the click together, and the click on OK was lost. Here the
// click is on the server before the game reads a single event of the box.
#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"
#include "ui/desktop/message_box.h"
#include "ui/desktop/sdl_handles.h"

// Before Xlib, whose macros (None, Bool, Status) would rewrite gtest's names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <memory>

namespace {

using zk::ui::BoxStep;

constexpr int kParentWidth = 326;
constexpr int kParentHeight = 307;
// How long the box may take to hear a click that is already on the server:
// a bound for a failing run, not a wait.
constexpr auto kPatience = std::chrono::seconds(10);

class BoxOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "no X server at DISPLAY";
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        font_ = std::make_unique<zk::ui::GameFont>(zk::ui::everyTextTheGameShows());
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
        font_.reset();
        TTF_Quit();
        SDL_Quit();
    }

    // The game window, shown, with the keyboard, and every event of its
    // showing read, as it is when a game ends.
    zk::ui::WindowPtr showParent() {
        zk::ui::WindowPtr parent(SDL_CreateWindow("parent", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                  kParentWidth, kParentHeight, 0));
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        SDL_Event event;
        while (SDL_GetKeyboardFocus() != parent.get() && std::chrono::steady_clock::now() < deadline) {
            while (SDL_WaitEventTimeout(&event, 10) != 0) {
            }
        }
        return parent;
    }

    // A left click at (x, y) of the screen, sent through XTest and on the
    // server before this returns.
    void clickAt(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    std::unique_ptr<zk::ui::GameFont> font_;
    Display* display_ = nullptr;
};

TEST_F(BoxOnX11, AClickOnOkAsTheBoxAppearsClosesIt) {
    const zk::ui::WindowPtr parent = showParent();
    ASSERT_NE(parent, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GetKeyboardFocus(), parent.get()) << "the parent window never had the keyboard";

    zk::ui::MessageBoxWindow box(parent.get(), *font_, "SCORE 30", "GAME OVER", 1);
    // The box is the newest window: find it by its title.
    SDL_Window* boxWindow = nullptr;
    for (Uint32 id = 1; id < 64 && boxWindow == nullptr; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window != nullptr && SDL_strcmp(SDL_GetWindowTitle(window), "GAME OVER") == 0) boxWindow = window;
    }
    ASSERT_NE(boxWindow, nullptr);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(boxWindow, &x, &y);
    SDL_GetWindowSize(boxWindow, &width, &height);
    clickAt(x + width / 2, y + height - zk::ui::kButtonCentreFromBottom);

    // The box's focus and the click are read in one go, as a busy machine
    // delivers them.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    SDL_Event event;
    bool dismissed = false;
    while (!dismissed && std::chrono::steady_clock::now() < deadline) {
        if (SDL_WaitEventTimeout(&event, 10) != 0) dismissed = box.handle(event) == BoxStep::dismiss;
    }
    EXPECT_TRUE(dismissed) << "the click on OK was lost";
}

}  // namespace
