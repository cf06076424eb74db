// The ball counter as the desktop draws it after the first shot of a game,
// "持ち球 29", for the Wayland tests and the X11 fullscreen test to find in
// their screenshots.
//
//   wayland_counter_ref OUT.ppm SCALE [BALLS]
//
// (BALLS, 29 unless given, for a counter at another number.)
//
// Draws a frame holding nothing but that counter with the desktop's own
// drawing code, at SCALE (1 to 4), and writes the counter's rows below the
// launch spring (client rows 289 to 306, columns 0 to 96, times SCALE) as a
// binary PPM. In the game those rows hold only the counter and the black
// background once the fired ball has climbed out of the lane, so a window
// showing 29 balls matches it pixel for pixel.
#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"
#include "ui/contract/platform.h"
#include "ui/desktop/pictures.h"
#include "ui/desktop/playfield.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

// Below the launch spring, which reaches down to row 288.
constexpr int kTop = 289;
constexpr int kLeft = 0;
constexpr int kWidth = 97;  // Label2's width
constexpr int kHeight = zk::ui::kClientHeight - kTop;
constexpr zk::Number kBallsAfterOneShot = 29;

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

void writeCounter(const char* path, int scale, zk::Number balls) {
    if (TTF_Init() != 0) throw zk::ui::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
    zk::ui::GameFont font(zk::ui::everyTextTheGameShows());
    zk::Frame frame;
    frame.title.visible = false;
    // As the game writes it (ui/contract/platform.h).
    frame.label2 = zk::ShortText("持ち球").append(zk::spacedNumberText(balls));

    const zk::ui::SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(
        0, zk::ui::kClientWidth * scale, zk::ui::kClientHeight * scale, 32, SDL_PIXELFORMAT_RGB888));
    if (!screen) throw zk::ui::Error(std::string("cannot make a surface: ") + SDL_GetError());
    zk::ui::Playfield playfield(zk::ui::picturesDir(), font, scale);
    playfield.draw(frame, *screen, true);

    const std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path, "wb"));
    if (!out) throw zk::ui::Error(std::string("cannot write ") + path);
    std::fprintf(out.get(), "P6\n%d %d\n255\n", kWidth * scale, kHeight * scale);
    for (int y = kTop * scale; y < (kTop + kHeight) * scale; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screen->pixels) + y * screen->pitch);
        for (int x = kLeft * scale; x < (kLeft + kWidth) * scale; ++x) {
            Uint8 rgb[3] = {};
            SDL_GetRGB(row[x], screen->format, &rgb[0], &rgb[1], &rgb[2]);
            std::fwrite(rgb, 1, sizeof rgb, out.get());
        }
    }
    if (std::ferror(out.get()) != 0) throw zk::ui::Error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
    const int scale = argc == 3 || argc == 4 ? std::atoi(argv[2]) : 0;
    const zk::Number balls = argc == 4 ? std::atoll(argv[3]) : kBallsAfterOneShot;
    if (scale < 1 || scale > 4 || balls < 0 || balls > 9999) {
        std::fprintf(stderr, "usage: wayland_counter_ref OUT.ppm SCALE (1 to 4) [BALLS (0 to 9999)]\n");
        return 2;
    }
    try {
        writeCounter(argv[1], scale, balls);
        TTF_Quit();
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "wayland_counter_ref: %s\n", failure.what());
        return 1;
    }
}
