// The desktop's own pixels for a few known frames, for the browser's
// pixel test (tests/web/web.test.mjs): each frame is drawn by the desktop's
// drawing code into memory and written as NAME.ppm, with the frame itself
// as NAME.json for the page's renderer to draw the same.
//
//   web_desktop_frames OUT_DIR
//
// The frames: a moment of real play (a ball on the top rail, one in the
// launch lane, the IN pockets, the START pocket open, the spring), the
// START pocket closed while the reels spin, and a frame laid out by hand
// with sprites over one another, so the stacking order shows.
#include "game/form1.h"
#include "tools/scripted_random.h"
#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"
#include "ui/desktop/pictures.h"
#include "ui/desktop/playfield.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using zk::Frame;
using zk::SpriteId;

constexpr int kWidth = zk::ui::kClientWidth;
constexpr int kHeight = zk::ui::kClientHeight;

// ---- the one place that calls the desktop's drawing code ----

// The client area as the desktop window draws `frame`, as RGB bytes, row
// by row from the top.
std::vector<std::uint8_t> drawDesktopFrame(const Frame& frame, zk::ui::GameFont& font) {
    const zk::ui::SurfacePtr screen(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888));
    if (!screen) throw zk::ui::Error(std::string("cannot make a surface: ") + SDL_GetError());
    zk::ui::Playfield playfield(zk::ui::picturesDir(), font);
    playfield.draw(frame, *screen, true);

    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(kWidth * kHeight * 3));
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < kWidth; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(row[x], screen->format, &r, &g, &b);
            rgb.insert(rgb.end(), {r, g, b});
        }
    }
    return rgb;
}

// ---- the frame as JSON, in the shape web/site/render.js draws ----

void jsonText(std::ostream& out, std::string_view text) {
    out << '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out << escaped;
        } else {
            out << c;
        }
    }
    out << '"';
}

void jsonColour(std::ostream& out, zk::Rgb c) {
    out << '[' << int{c.r} << ',' << int{c.g} << ',' << int{c.b} << ']';
}

void frameJson(std::ostream& out, const Frame& frame) {
    out << "{\"sprites\":[";
    for (int i = 0; i < zk::kSpriteCount; ++i) {
        const zk::SpriteView& s = frame.sprites[static_cast<std::size_t>(i)];
        out << (i ? "," : "") << "{\"left\":" << s.left << ",\"top\":" << s.top
            << ",\"picture\":" << (s.picture ? static_cast<int>(*s.picture) : -1) << '}';
    }
    out << "],\"label1\":";
    jsonText(out, frame.label1);
    out << ",\"label2\":";
    jsonText(out, frame.label2);
    const zk::TitleView& t = frame.title;
    out << ",\"title\":{\"visible\":" << (t.visible ? "true" : "false") << ",\"left\":" << t.left
        << ",\"top\":" << t.top << ",\"width\":" << t.width << ",\"height\":" << t.height << ",\"back\":";
    jsonColour(out, t.back);
    out << ",\"revision\":" << t.revision << ",\"lines\":[";
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const zk::TitleLine& l = t.lines[i];
        out << (i ? "," : "") << "{\"x\":" << l.x << ",\"y\":" << l.y << ",\"points\":" << l.points
            << ",\"bold\":" << (l.bold ? "true" : "false") << ",\"italic\":" << (l.italic ? "true" : "false")
            << ",\"colour\":";
        jsonColour(out, l.colour);
        out << ",\"text\":";
        jsonText(out, l.text);
        out << '}';
    }
    out << "]}}\n";
}

void write(const std::filesystem::path& dir, const std::string& name, const Frame& frame,
           zk::ui::GameFont& font) {
    const std::vector<std::uint8_t> rgb = drawDesktopFrame(frame, font);
    std::ofstream ppm(dir / (name + ".ppm"), std::ios::binary);
    ppm << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
    ppm.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    std::ofstream json(dir / (name + ".json"), std::ios::binary);
    json.precision(17);
    frameJson(json, frame);
    if (!ppm || !json) throw zk::ui::Error("cannot write " + (dir / name).string() + ".ppm/.json");
}

// ---- the frames ----

// SDL_ttf, open for the life of the program.
struct FontLibrary {
    FontLibrary() {
        if (TTF_Init() != 0) throw zk::ui::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
    ~FontLibrary() { TTF_Quit(); }
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
};

struct Game {
    zk::Platform window;
    zk::ScriptedRandom random;
    zk::Form1 form{window, random};

    void key(bool down, std::int16_t code) {
        if (down) {
            form.Form_KeyDown(code, 0);
        } else {
            form.Form_KeyUp(code, 0);
        }
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) form.Timer1_Timer();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: web_desktop_frames OUT_DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        const FontLibrary library;
        zk::ui::GameFont font(zk::ui::everyTextTheGameShows());

        // Real play: ball(0) charged for 10 ticks runs along the top rail;
        // ball(1), fired uncharged a few ticks later, climbs the lane.
        Game play;
        play.form.Form_Load();
        play.key(true, 65);
        play.key(true, zk::kDownArrowKey);
        play.ticks(10);
        play.key(false, zk::kDownArrowKey);
        play.ticks(6);
        play.key(true, zk::kDownArrowKey);
        play.key(false, zk::kDownArrowKey);
        while (play.form.ballMode[0] != zk::TopRail) play.ticks(1);
        play.ticks(2);
        write(dir, "play", play.window.frame(), font);

        // A ball dropped into the START pocket's mouth: the wings close
        // while the reels spin.
        Game& spin = play;
        spin.form.ballMode[2] = zk::Falling;
        spin.form.ballVX[2] = 0;
        spin.form.ballX[2] = spin.form.startX + spin.form.startDX + zk::kStartMouth;
        spin.form.ballY[2] = zk::kStartRow - zk::kBallSpeed;
        spin.ticks(1);
        if (spin.form.spinning != 1) throw zk::ui::Error("the START pocket did not catch the ball");
        spin.ticks(3);
        write(dir, "spin", spin.window.frame(), font);

        // Laid out by hand: every kind of sprite over another, both
        // pictures of the START pocket, and long label texts.
        Game stack;
        stack.form.Form_Load();
        stack.key(true, 65);
        stack.ticks(1);
        zk::Platform& w = stack.window;
        w.Move(zk::star(2), 96, 60);
        w.Move(zk::star(1), 110, 70);
        w.Move(zk::star(0), 124, 80);
        w.Move(zk::gate(2), 100, 90);
        w.Move(zk::gate(1), 110, 95);
        w.Move(zk::gate(0), 120, 100);
        w.Move(SpriteId::cue, 130, 70);
        for (int i = 0; i < zk::kBalls; ++i) w.Move(zk::ball(i), 150 - 4 * i, 85 + 3 * i);
        w.Move(zk::ball(4), 320, 300);  // cut off by the client area's corner
        w.Caption(zk::LabelId::Label1, "999");
        w.Caption(zk::LabelId::Label2, "持ち球 -1234567");
        write(dir, "stack", w.frame(), font);
    } catch (const zk::ui::Error& failure) {
        std::cerr << "web_desktop_frames: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
