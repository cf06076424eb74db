// floor_bench: the least a program can do and still be this game's window.
//
// It opens a window of the game's client size with SDL's software renderer
// and presents an empty black frame on every tick of the same 64 Hz grid
// (TickSchedule), waiting for each tick as an SDL program waits for events
// with a deadline: in SDL until the last whole millisecond, then asleep to
// the deadline, as precise as the game's ticks. It is the naive SDL loop:
// clear, present, wait. Whatever this program costs in CPU, memory,
// start-up time and tick lateness is what SDL and the display cost on this
// machine; the game is judged against it (bench_driver runs both in the
// same display).
//
// Its first frame is presented once the window is shown: on X11 a window
// that is not mapped keeps none of what is drawn into it, so a frame drawn
// before would never reach the screen.
//
// With --scale N the window is N times the game's client size, with
// --fullscreen it covers the screen as the desktop's fullscreen does: the
// floor for the game's window at that size.
//
//     floor_bench [--seconds S] [--report-fd N] [--scale N | --fullscreen]
#define SDL_MAIN_HANDLED
#include "bench/live_run.h"
#include "ui/desktop/playfield.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/contract/tick_schedule.h"
#include "ui/desktop/window_renderer.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using zk::ui::TickClock;

void presentEmptyFrame(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    const zk::bench::RunOptions options = zk::bench::parseRunOptions(argc, argv);
    zk::bench::LiveRecorder recorder(options.seconds, options.reportFd);

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor_bench: %s\n", SDL_GetError());
        return 1;
    }
    // A window of the game's size, shown once it can be drawn on.
    zk::ui::WindowPtr window(SDL_CreateWindow(
        "floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, zk::ui::kClientWidth * options.scale,
        zk::ui::kClientHeight * options.scale,
        SDL_WINDOW_HIDDEN | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (!window) {
        std::fprintf(stderr, "floor_bench: %s\n", SDL_GetError());
        return 1;
    }
    zk::ui::RendererPtr renderer = zk::ui::createWindowRenderer(window.get());
    if (!renderer) {
        std::fprintf(stderr, "floor_bench: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);

    SDL_ShowWindow(window.get());
    presentEmptyFrame(renderer.get());
    recorder.firstFrameShown();

    zk::ui::TickSchedule schedule;
    schedule.setInterval(1, TickClock::now());
    SDL_Event event;
    bool quit = false;
    while (!quit && !recorder.done()) {
        // Events as they come, the tick on time.
        const TickClock::time_point deadline = schedule.nextDeadline();
        const TickClock::duration left = deadline - TickClock::now();
        const auto wholeMilliseconds = std::chrono::floor<std::chrono::milliseconds>(left).count();
        if (wholeMilliseconds > 0) {
            if (SDL_WaitEventTimeout(&event, static_cast<int>(wholeMilliseconds)) != 0 &&
                event.type == SDL_QUIT) {
                quit = true;
            }
            continue;
        }
        std::this_thread::sleep_until(deadline);
        const TickClock::time_point actual = TickClock::now();
        const TickClock::time_point scheduled = schedule.tickRan(actual);
        recorder.tick(scheduled, actual);
        presentEmptyFrame(renderer.get());
        recorder.frameDone();
    }
    if (!recorder.done()) {
        std::fprintf(stderr, "floor_bench: closed before the run was over\n");
        return 1;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.get(), &width, &height);
    recorder.report(options.reportFd, std::string("SDL renderer ") + info.name,
                    "window " + std::to_string(width) + "x" + std::to_string(height) + "\n");
    return 0;
}
