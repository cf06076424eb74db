// What the game shows, as one plain record.
//
// The game writes it through the window services (ui/contract/platform.h) and never
// reads it; every front end reads it after each event the game handled: the
// desktop window and the browser page draw it, the simulator traces it, the
// tests check it. Nothing in it knows how it will be drawn.
//
// The record holds the frame (each sprite's place and picture, both label
// texts, the title panel's drawing), the timer's interval, and the
// game-over box if the event asked for one. A box is a request: the front
// end shows it once the handler has returned, over the frame as it stood
// when the game asked, and delivers no tick and no key to the game while it
// is open.
#pragma once

#include "ui/contract/picture_list.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Every game value is a whole number: positions in pixels, steps in pixels
// per tick, counts of balls. The one fractional factor of the game, 1.2 on a
// speed of 15, lands on exactly 18, so a 64-bit integer holds them all
// exactly and never overflows in any reachable game.
using Number = std::int64_t;

// The sprites of the playfield, named after the controls they stand for:
// ball(0)..ball(4), gate(0)..gate(2), star(0)..star(2) and the launch spring.
enum class SpriteId : std::uint8_t {
    ball0, ball1, ball2, ball3, ball4,
    gate0, gate1, gate2,
    star0, star1, star2,
    cue,
};
inline constexpr int kSpriteCount = static_cast<int>(SpriteId::cue) + 1;

constexpr SpriteId ball(int i) { return static_cast<SpriteId>(static_cast<int>(SpriteId::ball0) + i); }
constexpr SpriteId gate(int i) { return static_cast<SpriteId>(static_cast<int>(SpriteId::gate0) + i); }
constexpr SpriteId star(int i) { return static_cast<SpriteId>(static_cast<int>(SpriteId::star0) + i); }
constexpr std::size_t index(SpriteId sprite) { return static_cast<std::size_t>(sprite); }

enum class LabelId : std::uint8_t { Label1, Label2 };

struct Rgb {
    std::uint8_t r, g, b;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// A short text held in place, without allocating: the tick writes both
// labels on every tick, so their texts are built here rather than on the heap.
class ShortText {
public:
    static constexpr std::size_t kCapacity = 48;

    constexpr ShortText() = default;
    explicit ShortText(std::string_view text) { append(text); }

    // Replaces the text in place: the labels are written on every tick, and
    // a whole new text copied over them costs more than the few characters.
    ShortText& assign(std::string_view text) {
        size_ = 0;
        return append(text);
    }
    // Appends as much of the text as fits; the game's texts are far shorter.
    ShortText& append(std::string_view text) {
        const std::size_t n = text.size() < kCapacity - size_ ? text.size() : kCapacity - size_;
        text.copy(chars_ + size_, n);
        size_ += n;
        return *this;
    }
    ShortText& appendNumber(Number n) {
        size_ = static_cast<std::size_t>(std::to_chars(chars_ + size_, chars_ + kCapacity, n).ptr - chars_);
        return *this;
    }
    std::string_view view() const { return {chars_, size_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }

private:
    char chars_[kCapacity] = {};
    std::size_t size_ = 0;
};

// A sprite: its top-left corner in client pixels and the picture it shows at
// the picture's own size, opaque. No picture: the sprite shows nothing.
struct SpriteView {
    Number left = 0;
    Number top = 0;
    std::optional<PictureId> picture;
    friend bool operator==(const SpriteView&, const SpriteView&) = default;
};

// One line printed on the title panel: its text with the cursor, font and
// colour it was printed with. Its first character cell has its top-left
// corner at (x, y) in the panel's own pixels; only the glyphs are drawn.
struct TitleLine {
    Number x = 0;
    Number y = 0;
    double points = 0;
    bool bold = false;
    bool italic = false;
    Rgb colour{0, 0, 0};
    std::string text;  // UTF-8
    friend bool operator==(const TitleLine&, const TitleLine&) = default;
};

// The title panel: a picture panel that keeps what is drawn on it and, while
// visible, lies over every sprite and label. Its drawing is the back colour
// over the whole panel and the lines printed since that colour was last set,
// in order, later lines over earlier ones.
struct TitleView {
    bool visible = true;
    Number left = 0;
    Number top = 0;
    Number width = 0;
    Number height = 0;
    Rgb back{0, 0, 0};
    std::vector<TitleLine> lines;
    // Goes up with every change of the drawing (size, back colour, a line),
    // so a front end can keep its rendered image until it changes.
    std::uint64_t revision = 0;
};

// The client area as the player sees it.
struct Frame {
    std::array<SpriteView, kSpriteCount> sprites;
    ShortText label1;
    ShortText label2;
    TitleView title;

    const SpriteView& sprite(SpriteId id) const { return sprites[index(id)]; }
    const ShortText& label(LabelId id) const { return id == LabelId::Label1 ? label1 : label2; }
};

// The game-over box: the prompt, the title, one OK button, no icon; and the
// frame to show behind it, as it stood when the game asked for the box.
struct MessageBoxRequest {
    std::string prompt;
    std::string title;
    Frame behind;
};

struct Scene {
    Frame frame;
    // Timer1: 0 stops the ticks; any other value runs them.
    Number interval = 0;
    // Asked for by the last event; the front end takes it (Platform::takeMessageBox).
    std::optional<MessageBoxRequest> messageBox;
};

// The window as it is created, before the load event: every sprite but the
// launch spring below the client area, star(0) without a picture, the reel
// display reading "135", the counter empty, the title panel small and
// showing, the timer stopped.
Scene sceneAtCreation();

// The row below the client area where the window first places its sprites.
inline constexpr Number kBelowClientArea = 500;

}  // namespace zk
