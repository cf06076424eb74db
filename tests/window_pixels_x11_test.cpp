// The game window's pixels on a real X server (DISPLAY, a private Xvfb):
// what is presented is what the server shows, rectangle by rectangle and
// after the window changes size, and a frame is never drawn over while the
// server may still be reading the last one. Run once on a server with
// MIT-SHM, where the frames go through shared memory without a round trip,
// and once on one without (ZK_XVFB_ARGS="-extension MIT-SHM"), where SDL's
// own window surface serves instead.
#include "ui/desktop/host.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/desktop/window_pixels.h"

// Before Xlib, whose macros (None, Bool, Status) would rewrite gtest's names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 326;
constexpr int kHeight = 307;

class WindowPixelsOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "no X server at DISPLAY";
        window_.reset(SDL_CreateWindow("pixels", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
        ASSERT_TRUE(window_) << SDL_GetError();
        pixels_ = zk::ui::host::windowPixels(*window_);
        SDL_ShowWindow(window_.get());
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(window_.get(), &wm), SDL_TRUE) << SDL_GetError();
        gameDisplay_ = wm.info.x11.display;
        xwindow_ = wm.info.x11.window;
        // The test's own connection, to see what the server shows.
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
        pixels_.reset();
        window_.reset();
        SDL_Quit();
    }

    // What the server shows at (x, y) of the window, once it has taken
    // everything the game's connection sent (requests on two connections
    // are not taken in any order of each other).
    std::vector<Uint32> shown(const SDL_Rect& r) {
        XSync(gameDisplay_, False);
        XImage* image = XGetImage(display_, xwindow_, r.x, r.y, static_cast<unsigned>(r.w),
                                  static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
        std::vector<Uint32> out;
        if (image == nullptr) return out;
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) out.push_back(static_cast<Uint32>(XGetPixel(image, x, y)) & 0xffffff);
        }
        XDestroyImage(image);
        return out;
    }

    // The surface's pixels in the same rectangle, as the server would have
    // them (the X visual's 24 bits of red, green and blue).
    static std::vector<Uint32> drawn(const SDL_Surface& surface, const SDL_Rect& r) {
        std::vector<Uint32> out;
        for (int y = r.y; y < r.y + r.h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                              y * surface.pitch);
            for (int x = r.x; x < r.x + r.w; ++x) {
                Uint8 red = 0, green = 0, blue = 0;
                SDL_GetRGB(row[x], surface.format, &red, &green, &blue);
                out.push_back((Uint32{red} << 16) | (Uint32{green} << 8) | blue);
            }
        }
        return out;
    }

    static Uint32 colour(const SDL_Surface& surface, Uint8 red, Uint8 green, Uint8 blue) {
        return SDL_MapRGB(surface.format, red, green, blue);
    }

    bool serverSharesMemory() { return XShmQueryExtension(display_) == True; }

    zk::ui::WindowPtr window_;
    std::unique_ptr<zk::ui::WindowPixels> pixels_;
    Display* gameDisplay_ = nullptr;
    Window xwindow_ = 0;
    Display* display_ = nullptr;
};

TEST_F(WindowPixelsOnX11, SharedMemoryWhereTheServerOffersIt) {
    const std::string name = pixels_->name();
    if (serverSharesMemory()) {
        EXPECT_EQ(name, "X11 shared memory, no round trip");
    } else {
        EXPECT_EQ(name, "SDL window surface");
    }
}

// Frames of random rectangles, each frame presenting only what it drew:
// the server shows every frame whole, so nothing presented is lost and
// nothing is shown from a frame other than the last.
TEST_F(WindowPixelsOnX11, TheServerShowsEveryFramePresented) {
    std::mt19937 random(7);
    SDL_Surface& first = pixels_->surface();
    ASSERT_EQ(first.w, kWidth);
    ASSERT_EQ(first.h, kHeight);
    SDL_FillRect(&first, nullptr, colour(first, 0, 0, 0));
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    pixels_->present(&whole, 1);
    for (int frame = 0; frame < 40; ++frame) {
        SDL_Surface& surface = pixels_->surface();
        std::vector<SDL_Rect> rects;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            SDL_Rect r{static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight),
                       1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 60)};
            SDL_FillRect(&surface, &r,
                         colour(surface, static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                                static_cast<Uint8>(random())));
            rects.push_back(r);  // some reach past the edge: cut to it
        }
        pixels_->present(rects.data(), static_cast<int>(rects.size()));
        if (frame % 8 == 7) {
            ASSERT_EQ(shown(whole), drawn(pixels_->surface(), whole)) << "frame " << frame;
        }
    }
}

// The window made larger: the pixels follow, and the whole new size shows.
TEST_F(WindowPixelsOnX11, ANewSizeGivesPixelsOfThatSize) {
    SDL_SetWindowSize(window_.get(), 2 * kWidth, 2 * kHeight);
    // SDL learns the size when the server says it changed.
    int w = 0;
    int h = 0;
    while (w != 2 * kWidth || h != 2 * kHeight) {
        SDL_PumpEvents();
        SDL_GetWindowSize(window_.get(), &w, &h);
    }
    SDL_Surface& surface = pixels_->surface();
    ASSERT_EQ(surface.w, 2 * kWidth);
    ASSERT_EQ(surface.h, 2 * kHeight);
    SDL_FillRect(&surface, nullptr, colour(surface, 200, 100, 50));
    const SDL_Rect corner{kWidth, kHeight, kWidth, kHeight};
    SDL_FillRect(&surface, &corner, colour(surface, 10, 20, 30));
    const SDL_Rect whole{0, 0, 2 * kWidth, 2 * kHeight};
    pixels_->present(&whole, 1);
    EXPECT_EQ(shown(whole), drawn(surface, whole));
}

// The server held by another client (a grab) has not read the frame just
// presented: the pixels for the next frame are not handed out until it
// has, or the next frame's drawing could show in this one.
TEST_F(WindowPixelsOnX11, NoFrameIsDrawnOverBeforeTheServerReadIt) {
    if (!serverSharesMemory()) GTEST_SKIP() << "SDL's window surface waits for the server in present itself";
    SDL_Surface& surface = pixels_->surface();
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    SDL_FillRect(&surface, nullptr, colour(surface, 0, 0, 255));
    pixels_->present(&whole, 1);
    XSync(gameDisplay_, False);

    XGrabServer(display_);
    XSync(display_, False);
    SDL_FillRect(&surface, nullptr, colour(surface, 0, 255, 0));
    pixels_->present(&whole, 1);
    std::atomic<bool> handedOut{false};
    std::thread next([&] {
        SDL_Surface& again = pixels_->surface();
        handedOut.store(true);
        // What a careless next frame would draw.
        SDL_FillRect(&again, nullptr, colour(again, 255, 0, 0));
    });
    // While the grab holds, the frame cannot have been read; nothing may
    // be handed out. Only a fault ends this look early.
    const auto lookUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < lookUntil && !handedOut.load()) std::this_thread::yield();
    const bool tooSoon = handedOut.load();
    XUngrabServer(display_);
    XSync(display_, False);
    next.join();
    EXPECT_FALSE(tooSoon) << "the pixels were handed out while the server could not have read them";
    // The server read the green frame before anything drew over it.
    const std::vector<Uint32> green(static_cast<std::size_t>(kWidth) * kHeight, 0x00ff00);
    EXPECT_EQ(shown(whole), green);
}

}  // namespace
