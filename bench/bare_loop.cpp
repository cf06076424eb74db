// bare_loop: the game's loop with next to nothing to draw, to tell what the
// game's drawing costs from what any window ticking at 64 Hz costs here.
//
// It starts what the game starts (SDL's video, and its gamepads, which the
// game reads), opens a window of the game's client size and hands its
// frames to the display the game's way (host::windowPixels). It then does
// what the game's loop does while the ticks run, minus the game: it sleeps
// to each tick of the 64 Hz grid, handles what events came, and moves a
// ball-sized square, handing the two small rectangles it changed to the
// display. Whatever the game costs above this is its tick and its frame;
// this much is the machine's, whatever the game draws.
//
//     bare_loop [--seconds S] [--report-fd N] [--scale N | --fullscreen]
#define SDL_MAIN_HANDLED
#include "bench/live_run.h"
#include "ui/desktop/host.h"
#include "ui/contract/playfield_size.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/contract/tick_schedule.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

using zk::ui::TickClock;

// The square, and how far it moves a tick: a ball's size and about its pace.
constexpr int kSquare = 15;
constexpr int kStep = 3;

}  // namespace

int main(int argc, char** argv) {
    const zk::bench::RunOptions options = zk::bench::parseRunOptions(argc, argv);
    zk::bench::LiveRecorder recorder(options.seconds, options.reportFd);
    try {
        zk::ui::host::startVideo();
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "bare_loop: no gamepads: %s\n", SDL_GetError());
        }
        zk::ui::WindowPtr window(SDL_CreateWindow(
            "bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, zk::ui::kClientWidth * options.scale,
            zk::ui::kClientHeight * options.scale,
            SDL_WINDOW_HIDDEN | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
        if (!window) throw zk::ui::Error(SDL_GetError());
        std::unique_ptr<zk::ui::WindowPixels> pixels = zk::ui::host::windowPixels(*window);
        SDL_ShowWindow(window.get());
        {
            SDL_Surface& surface = pixels->surface();
            SDL_FillRect(&surface, nullptr, SDL_MapRGB(surface.format, 0, 0, 0));
            const SDL_Rect whole{0, 0, surface.w, surface.h};
            pixels->present(&whole, 1);
        }
        recorder.firstFrameShown();

        zk::ui::TickSchedule schedule;
        schedule.setInterval(1, TickClock::now());
        SDL_Rect square{0, 0, kSquare, kSquare};
        SDL_Event event;
        bool quit = false;
        while (!quit && !recorder.done()) {
            const TickClock::time_point deadline = schedule.nextDeadline();
            if (TickClock::now() < deadline) {
                std::this_thread::sleep_until(deadline);
                continue;
            }
            if (SDL_PollEvent(&event) != 0) {
                quit = event.type == SDL_QUIT;
                continue;
            }
            const TickClock::time_point actual = TickClock::now();
            recorder.tick(schedule.tickRan(actual), actual);
            SDL_Surface& surface = pixels->surface();
            const SDL_Rect old = square;
            SDL_FillRect(&surface, &old, SDL_MapRGB(surface.format, 0, 0, 0));
            square.x = (square.x + kStep) % std::max(surface.w - kSquare, 1);
            square.y = (square.y + kStep) % std::max(surface.h - kSquare, 1);
            SDL_FillRect(&surface, &square, SDL_MapRGB(surface.format, 255, 255, 255));
            const SDL_Rect changed[] = {old, square};
            pixels->present(changed, 2);
            recorder.frameDone();
        }
        if (!recorder.done()) {
            std::fprintf(stderr, "bare_loop: closed before the run was over\n");
            return 1;
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window.get(), &width, &height);
        recorder.report(options.reportFd, std::string(pixels->name()) + ", a square moved",
                        "window " + std::to_string(width) + "x" + std::to_string(height) + "\n");
        pixels.reset();
        window.reset();
        SDL_Quit();
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bare_loop: %s\n", failure.what());
        return 1;
    }
}
