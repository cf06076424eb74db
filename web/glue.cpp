// The game in a browser: the same game and window services as the desktop,
// driven from the page's JavaScript (web/main.js) through the plain C
// functions below.
//
// The page hands in the window's events (the key events with their virtual
// key codes, the time for the ticks) and reads back, after each one, what
// the window shows: the scene record that the game wrote. The tick grid is
// the desktop's own TickSchedule, run on the page's clock
// (performance.now(), in milliseconds), so the browser ticks exactly when
// the desktop would.
//
// Every function here returns at once and never calls back into the page.
#include "game/clock_random.h"
#include "game/form1.h"
#include "web/frame_pixels.h"
#include "ui/contract/pixels.h"
#include "ui/contract/playfield_look.h"
#include "ui/contract/playfield_size.h"
#include "ui/contract/platform.h"
#include "ui/contract/tick_schedule.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

using zk::Frame;
using zk::Number;
using zk::ui::TickClock;

// The page's clock reading as a point on the tick schedule's clock. Only
// differences of these points are ever used, so the two clocks need not
// share an epoch.
TickClock::time_point fromPageTime(double milliseconds) {
    const auto nanoseconds = static_cast<std::int64_t>(std::llround(milliseconds * 1e6));
    return TickClock::time_point(std::chrono::duration_cast<TickClock::duration>(std::chrono::nanoseconds(nanoseconds)));
}

double toPageTime(TickClock::time_point point) {
    return std::chrono::duration<double, std::milli>(point.time_since_epoch()).count();
}

// Positions go to the page as the desktop takes them (ui/contract/pixels.h): far
// outside the playfield is as out of sight as the edge of a range that fits
// a JavaScript int.
using zk::ui::toPixels;

int packed(zk::Rgb colour) { return colour.r << 16 | colour.g << 8 | colour.b; }

// The game, its window services and its timer, as the desktop window holds
// them; the page's events come in one at a time.
class WebGame {
public:
    // The window's load event, at `now` on the page's clock.
    explicit WebGame(double now) : game_(platform_, random_) {
        game_.Form_Load();
        afterEvent(now);
    }

    // A key event at `now`; a key that starts the game starts the ticks
    // one period from then.
    void keyDown(int code, int shift, double now) {
        if (box_) return;  // a modal box: no key reaches the game
        std::int16_t keyCode = static_cast<std::int16_t>(code);
        game_.Form_KeyDown(keyCode, static_cast<std::int16_t>(shift));
        afterEvent(now);
    }

    void keyUp(int code, int shift, double now) {
        if (box_) return;
        std::int16_t keyCode = static_cast<std::int16_t>(code);
        game_.Form_KeyUp(keyCode, static_cast<std::int16_t>(shift));
        afterEvent(now);
    }

    // Runs every tick due by `now`, each on its own deadline of the grid;
    // a tick more than a few periods late lays a fresh grid instead of a
    // burst of catching up. Returns how many ticks ran.
    int advance(double now) {
        int ran = 0;
        const TickClock::time_point at = fromPageTime(now);
        while (ticking() && schedule_.nextDeadline() <= at) {
            schedule_.tickRan(at);
            ++ticks_;
            ++ran;
            game_.Timer1_Timer();
            afterEvent(now);
        }
        return ran;
    }

    // The deadline of the next tick, or -1 while none is coming.
    double nextDeadline() const { return ticking() ? toPageTime(schedule_.nextDeadline()) : -1.0; }

    // However long the page was away (a hidden tab), the ticks go on one
    // period from now.
    void resume(double now) { schedule_.restart(fromPageTime(now)); }

    bool boxOpen() const { return box_.has_value(); }
    const zk::MessageBoxRequest* box() const { return box_ ? &*box_ : nullptr; }

    void closeBox(double now) {
        box_.reset();
        resume(now);
    }

    // 0: the game's frame as it stands; 1: the frame behind the open box.
    const Frame& frame(int which) const {
        return which == 1 && box_ ? box_->behind : platform_.frame();
    }
    Number interval() const { return platform_.scene().interval; }
    std::uint64_t ticks() const { return ticks_; }

private:
    bool ticking() const { return !box_ && schedule_.running(); }

    // What follows every event, as on the desktop: the timer follows the
    // interval and a box the game asked for opens.
    void afterEvent(double now) {
        if (std::optional<zk::MessageBoxRequest> request = platform_.takeMessageBox()) {
            box_ = std::move(request);
        }
        schedule_.setInterval(platform_.scene().interval, fromPageTime(now));
    }

    zk::Platform platform_;
    zk::ClockRandom random_;
    zk::Form1 game_;
    zk::ui::TickSchedule schedule_;
    std::optional<zk::MessageBoxRequest> box_;
    std::uint64_t ticks_ = 0;
};

std::optional<WebGame> theGame;

// The game, loaded at time 0 if the page asks for anything before zk_load.
WebGame& game() {
    if (!theGame) theGame.emplace(0.0);
    return *theGame;
}

// A text handed to the page: a copy that ends in a zero byte, valid until
// the next text is asked for.
const char* handOver(std::string_view text) {
    static std::string held;
    held.assign(text);
    return held.c_str();
}

// The look of Label1 (0) or Label2 (1).
const zk::ui::LabelStyle& labelStyle(int label) {
    return label == 0 ? zk::ui::kLabel1Style : zk::ui::kLabel2Style;
}

std::string_view labelOf(int which, int label) {
    return game().frame(which).label(label == 0 ? zk::LabelId::Label1 : zk::LabelId::Label2);
}

// What zk_label last handed over, by frame (the game's, the one behind the
// box) and label.
std::string& lastLabel(int which, int label) {
    static std::string last[2][2];
    return last[which == 1 ? 1 : 0][label == 0 ? 0 : 1];
}

const zk::SpriteView* spriteAt(int which, int sprite) {
    if (sprite < 0 || sprite >= zk::kSpriteCount) return nullptr;
    return &game().frame(which).sprites[static_cast<std::size_t>(sprite)];
}

const zk::TitleLine* lineAt(int which, int line) {
    const auto& lines = game().frame(which).title.lines;
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return nullptr;
    return &lines[static_cast<std::size_t>(line)];
}

}  // namespace

extern "C" {

// ---- events ----

// The window's load event, with the time it opens at on the page's clock.
EMSCRIPTEN_KEEPALIVE void zk_load(double now) { theGame.emplace(now); }
// The key's virtual key code (40 is the Down arrow), the Shift argument
// (1 Shift, 2 Ctrl, 4 Alt) and the time of the event.
EMSCRIPTEN_KEEPALIVE void zk_keydown(int code, int shift, double now) { game().keyDown(code, shift, now); }
EMSCRIPTEN_KEEPALIVE void zk_keyup(int code, int shift, double now) { game().keyUp(code, shift, now); }
EMSCRIPTEN_KEEPALIVE int zk_advance(double now) { return game().advance(now); }
EMSCRIPTEN_KEEPALIVE double zk_next_deadline() { return game().nextDeadline(); }
EMSCRIPTEN_KEEPALIVE void zk_resume(double now) { game().resume(now); }
EMSCRIPTEN_KEEPALIVE double zk_ticks() { return static_cast<double>(game().ticks()); }
EMSCRIPTEN_KEEPALIVE double zk_interval() { return static_cast<double>(game().interval()); }

// ---- the game-over box ----

EMSCRIPTEN_KEEPALIVE int zk_box_open() { return game().boxOpen() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* zk_box_prompt() {
    return handOver(game().box() ? std::string_view(game().box()->prompt) : std::string_view());
}
EMSCRIPTEN_KEEPALIVE const char* zk_box_title() {
    return handOver(game().box() ? std::string_view(game().box()->title) : std::string_view());
}
EMSCRIPTEN_KEEPALIVE void zk_box_close(double now) { game().closeBox(now); }

// ---- how the playfield is put together (ui/contract/playfield_look.h) ----
//
// The same for every frame; the page reads it once and draws from the
// definition the desktop draws from.

EMSCRIPTEN_KEEPALIVE int zk_client_width() { return zk::ui::kClientWidth; }
EMSCRIPTEN_KEEPALIVE int zk_client_height() { return zk::ui::kClientHeight; }
// The SpriteId at `place` in the stacking order, bottom first.
EMSCRIPTEN_KEEPALIVE int zk_stack_sprite(int place) {
    if (place < 0 || place >= zk::kSpriteCount) return -1;
    return static_cast<int>(zk::ui::kSpriteStack[static_cast<std::size_t>(place)]);
}
// Label1 (0) or Label2 (1): the box in client pixels, the colours as
// 0xRRGGBB, the font size in hundredths of a point, and 1 bold + 2 centred
// + 4 bordered.
EMSCRIPTEN_KEEPALIVE int zk_label_x(int label) { return labelStyle(label).box.x; }
EMSCRIPTEN_KEEPALIVE int zk_label_y(int label) { return labelStyle(label).box.y; }
EMSCRIPTEN_KEEPALIVE int zk_label_width(int label) { return labelStyle(label).box.w; }
EMSCRIPTEN_KEEPALIVE int zk_label_height(int label) { return labelStyle(label).box.h; }
EMSCRIPTEN_KEEPALIVE int zk_label_back(int label) { return packed(labelStyle(label).back); }
EMSCRIPTEN_KEEPALIVE int zk_label_text(int label) { return packed(labelStyle(label).text); }
EMSCRIPTEN_KEEPALIVE int zk_label_centipoints(int label) {
    return static_cast<int>(std::lround(labelStyle(label).points * 100));
}
EMSCRIPTEN_KEEPALIVE int zk_label_style(int label) {
    const zk::ui::LabelStyle& style = labelStyle(label);
    return (style.bold ? 1 : 0) | (style.centred ? 2 : 0) | (style.border ? 4 : 0);
}
EMSCRIPTEN_KEEPALIVE int zk_label_border() { return packed(zk::ui::kLabelBorderColour); }

// ---- the frame: `which` is 0 for the game's own, 1 for the one behind the box ----

EMSCRIPTEN_KEEPALIVE int zk_sprite_count() { return zk::kSpriteCount; }
EMSCRIPTEN_KEEPALIVE int zk_sprite_left(int which, int sprite) {
    const zk::SpriteView* view = spriteAt(which, sprite);
    return view ? toPixels(view->left) : 0;
}
EMSCRIPTEN_KEEPALIVE int zk_sprite_top(int which, int sprite) {
    const zk::SpriteView* view = spriteAt(which, sprite);
    return view ? toPixels(view->top) : 0;
}
// The PictureId the sprite shows, or -1 for none.
EMSCRIPTEN_KEEPALIVE int zk_sprite_picture(int which, int sprite) {
    const zk::SpriteView* view = spriteAt(which, sprite);
    return view && view->picture ? static_cast<int>(*view->picture) : -1;
}
// Label1 (0) or Label2 (1), UTF-8.
// With `remember` 1, the text is also kept to tell a change by
// (zk_label_changed).
EMSCRIPTEN_KEEPALIVE const char* zk_label(int which, int label, int remember) {
    const std::string_view text = labelOf(which, label);
    if (remember) lastLabel(which, label).assign(text);
    return handOver(text);
}
// 1 if the label's text differs from the one zk_label last remembered for
// it: the game writes both labels on every tick, mostly with the text they
// had, and the page makes a string only of a new one.
EMSCRIPTEN_KEEPALIVE int zk_label_changed(int which, int label) {
    return labelOf(which, label) == lastLabel(which, label) ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE double zk_title_revision(int which) {
    return static_cast<double>(game().frame(which).title.revision);
}
EMSCRIPTEN_KEEPALIVE int zk_title_visible(int which) { return game().frame(which).title.visible ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int zk_title_left(int which) { return toPixels(game().frame(which).title.left); }
EMSCRIPTEN_KEEPALIVE int zk_title_top(int which) { return toPixels(game().frame(which).title.top); }
EMSCRIPTEN_KEEPALIVE int zk_title_width(int which) { return toPixels(game().frame(which).title.width); }
EMSCRIPTEN_KEEPALIVE int zk_title_height(int which) { return toPixels(game().frame(which).title.height); }
// 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE int zk_title_back(int which) { return packed(game().frame(which).title.back); }
EMSCRIPTEN_KEEPALIVE int zk_title_line_count(int which) {
    return static_cast<int>(game().frame(which).title.lines.size());
}
EMSCRIPTEN_KEEPALIVE int zk_title_line_x(int which, int line) {
    const zk::TitleLine* l = lineAt(which, line);
    return l ? toPixels(l->x) : 0;
}
EMSCRIPTEN_KEEPALIVE int zk_title_line_y(int which, int line) {
    const zk::TitleLine* l = lineAt(which, line);
    return l ? toPixels(l->y) : 0;
}
EMSCRIPTEN_KEEPALIVE double zk_title_line_points(int which, int line) {
    const zk::TitleLine* l = lineAt(which, line);
    return l ? l->points : 0.0;
}
// 1 bold + 2 italic.
EMSCRIPTEN_KEEPALIVE int zk_title_line_style(int which, int line) {
    const zk::TitleLine* l = lineAt(which, line);
    return l ? (l->bold ? 1 : 0) | (l->italic ? 2 : 0) : 0;
}
EMSCRIPTEN_KEEPALIVE int zk_title_line_colour(int which, int line) {
    const zk::TitleLine* l = lineAt(which, line);
    return l ? packed(l->colour) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* zk_title_line_text(int which, int line) {
    const zk::TitleLine* l = lineAt(which, line);
    return handOver(l ? std::string_view(l->text) : std::string_view());
}


// ---- pixels the page puts its frames together from ----
//
// The page keeps its frame and the pictures, labels and panel it copies
// into it here, in the game's memory, one 32-bit word a pixel in the
// canvas's byte order, and has the copying done here.

// Room for `count` pixels, or 0 if there is none.
EMSCRIPTEN_KEEPALIVE std::uint32_t* zk_pixels_new(int count) {
    if (count <= 0) return nullptr;
    return static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(count) * sizeof(std::uint32_t)));
}
EMSCRIPTEN_KEEPALIVE void zk_pixels_free(std::uint32_t* pixels) { std::free(pixels); }
// zk::web::composePixels (web/frame_pixels.h), the layers as the page
// writes them: nine 32-bit words each, the image's address first.
static_assert(sizeof(zk::web::Layer) == 9 * sizeof(std::int32_t) && offsetof(zk::web::Layer, y1) == 8 * sizeof(std::int32_t));
EMSCRIPTEN_KEEPALIVE void zk_pixels_compose(std::uint32_t* target, int stride, const zk::web::Layer* layers, int count,
                                            int x0, int y0, int x1, int y1) {
    zk::web::composePixels(target, stride, layers, count, x0, y0, x1, y1);
}

}  // extern "C"
