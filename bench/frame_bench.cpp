// The cost of one frame of the playfield, drawn into a surface in memory as
// the window draws into its own: no display, no X server, just the game's
// drawing code and SDL's blitter.
//
//   BM_EmptyFrame          the floor: the surface filled black
//   BM_PlayfieldFrame      the whole client area in play, with five balls in
//                          flight; the labels' texts are already rendered
//   BM_TickAndFrame        what the window does on each tick of a busy game:
//                          one Timer1_Timer with a spin running (so the reel
//                          label changes and its text is rendered again),
//                          then the frame, drawn where it changed
//
// The surface has the pixel format of an X11 window's (32-bit XRGB), and
// the playfield's size at the scale given (--scale N, default 1): the
// window's place for the playfield, made larger or fullscreen.
//
//   frame_bench [GOOGLE BENCHMARK OPTIONS] [--scale N]
#include "bench/cheap_random.h"
#include "game/form1.h"
#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"
#include "ui/desktop/pictures.h"
#include "ui/desktop/playfield.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

int frameScale = 1;

// The surface, the playfield and the game on it, set up once: the font
// and the pictures take far longer to load than anything measured here.
struct Setup {
    Setup() {
        if (TTF_Init() != 0) fail(TTF_GetError());
        font = std::make_unique<zk::ui::GameFont>(zk::ui::everyTextTheGameShows());
        screen.reset(SDL_CreateRGBSurfaceWithFormat(0, zk::ui::kClientWidth * frameScale,
                                                    zk::ui::kClientHeight * frameScale, 32, SDL_PIXELFORMAT_RGB888));
        if (!screen) fail(SDL_GetError());
        playfield = std::make_unique<zk::ui::Playfield>(zk::ui::picturesDir(), *font, frameScale);
        game = std::make_unique<zk::Form1>(window, random);

        // In play (the key hides the title panel), with ball 0 in the lane,
        // 1 on the left bevel, 2 on the top rail, 3 on the right bevel and
        // 4 falling through the pockets, and the reels turning.
        game->Form_Load();
        std::int16_t key = 65;
        game->Form_KeyDown(key, 0);
        const zk::Number modes[zk::kBalls] = {zk::Launching, zk::LeftRail, zk::TopRail, zk::RightRail,
                                              zk::Falling};
        const zk::Number xs[zk::kBalls] = {5, 20, 101, 262, 150};
        const zk::Number ys[zk::kBalls] = {240, 50, 0, 15, 60};
        for (int i = 0; i < zk::kBalls; ++i) {
            game->ballMode[i] = modes[i];
            game->ballX[i] = xs[i];
            game->ballY[i] = ys[i];
            game->ballCharge[i] = 6;
        }
        game->spinning = 1;
        // One tick puts every sprite and both labels where the game wants
        // them; the busy moment is the state after it.
        game->Timer1_Timer();
        busy = *game;
    }
    ~Setup() {
        game.reset();
        playfield.reset();
        screen.reset();
        font.reset();
        TTF_Quit();
    }

    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "frame_bench: %s\n", why);
        std::exit(1);
    }

    zk::Platform window;
    zk::bench::CheapRandom random;
    std::unique_ptr<zk::ui::GameFont> font;
    zk::ui::SurfacePtr screen;
    std::unique_ptr<zk::ui::Playfield> playfield;
    std::unique_ptr<zk::Form1> game;
    zk::GameState busy;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_EmptyFrame(benchmark::State& state) {
    SDL_Surface* screen = setup().screen.get();
    for (auto _ : state) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        benchmark::DoNotOptimize(screen->pixels);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayfieldFrame(benchmark::State& state) {
    Setup& s = setup();
    static_cast<zk::GameState&>(*s.game) = s.busy;
    s.game->Timer1_Timer();
    for (auto _ : state) {
        s.playfield->draw(s.window.frame(), *s.screen, true);
        benchmark::DoNotOptimize(s.screen->pixels);
    }
}
BENCHMARK(BM_PlayfieldFrame)->Unit(benchmark::kMicrosecond);

// Every 16 ticks the game goes back to the busy moment, so each measured
// tick has the balls in the air and the reels turning (a spin lasts 67).
void BM_TickAndFrame(benchmark::State& state) {
    Setup& s = setup();
    int sinceRestore = 16;
    for (auto _ : state) {
        if (sinceRestore == 16) {
            static_cast<zk::GameState&>(*s.game) = s.busy;
            sinceRestore = 0;
        }
        ++sinceRestore;
        s.game->Timer1_Timer();
        s.playfield->draw(s.window.frame(), *s.screen);
        benchmark::DoNotOptimize(s.screen->pixels);
    }
}
BENCHMARK(BM_TickAndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        char* end = nullptr;
        if (arg == "--scale" && i + 1 < argc) {
            frameScale = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end == '\0' && frameScale >= 1 && frameScale <= 16) continue;
        }
        std::fprintf(stderr, "usage: frame_bench [GOOGLE BENCHMARK OPTIONS] [--scale N (1 to 16)]\n");
        return 2;
    }
    benchmark::AddCustomContext("scale", std::to_string(frameScale));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
