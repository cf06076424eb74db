// The services the game asks of its window, its timer and its number
// formatting. The game core (game/) reaches the outside world only through
// these interfaces; the SDL2 window implements them for play, and the
// headless simulator, the tests and the benchmarks implement them to record
// or to do nothing.
//
// The game never reads anything back: positions, counts and texts live in
// the game state, and the window only shows what the game last set.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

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

enum class LabelId : std::uint8_t { Label1, Label2 };

struct Rgb {
    std::uint8_t r, g, b;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The title panel: a picture panel that keeps what is drawn on it. Setting
// BackColor fills the whole panel and erases earlier drawing; Print draws
// one line of text, glyphs only, whose first character cell has its top-left
// corner at (CurrentX, CurrentY) in the current font and ForeColor.
class TitlePanel {
public:
    virtual void Visible(bool shown) = 0;
    virtual void Height(Number pixels) = 0;
    virtual void Width(Number pixels) = 0;
    virtual void Move(Number left, Number top) = 0;
    virtual void BackColor(Rgb colour) = 0;
    virtual void AutoRedraw(bool keep) = 0;
    virtual void FontSize(double points) = 0;
    virtual void FontBold(bool on) = 0;
    virtual void FontItalic(bool on) = 0;
    virtual void ForeColor(Rgb colour) = 0;
    virtual void CurrentX(Number x) = 0;
    virtual void CurrentY(Number y) = 0;
    virtual void Print(std::string_view utf8) = 0;

protected:
    ~TitlePanel() = default;
};

// A title panel that shows nothing and keeps no drawing: the base of the
// stand-in windows (simulator, tests, benchmarks), which override only the
// members they watch.
class BlankTitlePanel : public TitlePanel {
public:
    void Visible(bool) override {}
    void Height(Number) override {}
    void Width(Number) override {}
    void Move(Number, Number) override {}
    void BackColor(Rgb) override {}
    void AutoRedraw(bool) override {}
    void FontSize(double) override {}
    void FontBold(bool) override {}
    void FontItalic(bool) override {}
    void ForeColor(Rgb) override {}
    void CurrentX(Number) override {}
    void CurrentY(Number) override {}
    void Print(std::string_view) override {}

protected:
    ~BlankTitlePanel() = default;
};

// The window side: sprites, labels, the title panel, the tick timer and the
// modal message box. Calls come only from the one game thread, one event at
// a time.
class Platform {
public:
    // Puts the sprite's top-left corner at (left, top) in client pixels; its
    // size stays that of its picture. A sprite at top 500 is out of sight.
    virtual void Move(SpriteId sprite, Number left, Number top) = 0;
    // The target sprite shows the source sprite's picture from now on.
    virtual void Picture(SpriteId target, SpriteId source) = 0;
    // Replaces the label's text (UTF-8).
    virtual void Caption(LabelId label, std::string_view utf8) = 0;
    virtual TitlePanel& title() = 0;
    // Timer1: 0 stops the ticks; 1 asks for the fastest ticks there are.
    virtual void Interval(Number milliseconds) = 0;
    // Shows the modal box with one OK button and no icon; returns when the
    // player has closed it. No tick and no key reaches the game meanwhile.
    virtual void MsgBox(std::string_view prompt, std::string_view title) = 0;

protected:
    ~Platform() = default;
};

// The game's source of chance: uniform numbers in [0, 1).
class RandomSource {
public:
    // Reseeds from the clock; called at every reset of the game.
    virtual void Randomize() = 0;
    virtual double Rnd() = 0;

protected:
    ~RandomSource() = default;
};

// A short text held in place, without allocating: the tick writes both
// labels on every tick, so their texts are built here rather than on the heap.
class ShortText {
public:
    static constexpr std::size_t kCapacity = 48;

    constexpr ShortText() = default;
    explicit ShortText(std::string_view text) { append(text); }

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

private:
    char chars_[kCapacity] = {};
    std::size_t size_ = 0;
};

// The two ways the game writes a whole number as text. The plain form is
// the decimal digits with a minus sign before a negative number ("135");
// the spaced form adds one leading space before a number of 0 or more
// (" 30"), the place a minus sign would take.
inline ShortText plainNumberText(Number n) { return ShortText().appendNumber(n); }

inline ShortText spacedNumberText(Number n) {
    return ShortText(n >= 0 ? " " : "").appendNumber(n);
}

}  // namespace zk
