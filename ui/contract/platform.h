// The services the game asks of its window, its timer, its random source and
// its number formatting. The game core (game/) reaches the outside world only
// through these.
//
// The window services have one implementation: they write the Scene
// (ui/contract/scene.h), a plain record of what the window shows, which every front
// end reads after each event. The calls keep the names and the order in
// which the game makes them; none of them draws, blocks or calls back.
//
// The game never reads anything back: positions, counts and texts live in
// the game state, and the scene only holds what the game last set.
#pragma once

#include "ui/contract/scene.h"

#include <optional>
#include <string_view>

namespace zk {

// The title panel: a picture panel that keeps what is drawn on it. Setting
// BackColor fills the whole panel and erases earlier drawing; Print draws
// one line of text, glyphs only, whose first character cell has its top-left
// corner at (CurrentX, CurrentY) in the current font and ForeColor.
class TitlePanel {
public:
    explicit TitlePanel(TitleView& view) : view_(view) {}
    TitlePanel(const TitlePanel&) = delete;
    TitlePanel& operator=(const TitlePanel&) = delete;

    void Visible(bool shown) { view_.visible = shown; }
    void Height(Number pixels);
    void Width(Number pixels);
    void Move(Number left, Number top);
    void BackColor(Rgb colour);
    // The panel always keeps its image; the game turns this on before it
    // draws anything, so there is no unkept drawing to tell apart.
    void AutoRedraw(bool) {}
    void FontSize(double points) { points_ = points; }
    void FontBold(bool on) { bold_ = on; }
    void FontItalic(bool on) { italic_ = on; }
    void ForeColor(Rgb colour) { fore_ = colour; }
    void CurrentX(Number x) { x_ = x; }
    void CurrentY(Number y) { y_ = y; }
    // Every line the game prints sets the cursor first, so the cursor is
    // left where it was rather than moved to a next line whose height only
    // the front end's font could tell.
    void Print(std::string_view utf8);

private:
    TitleView& view_;
    double points_ = 8.25;  // a new panel's font size
    bool bold_ = false;
    bool italic_ = false;
    Rgb fore_{0, 0, 0};
    Number x_ = 0;
    Number y_ = 0;
};

// The window side: sprites, labels, the title panel, the tick timer and the
// game-over box, written into the scene. Calls come only from the one game
// thread, one event at a time.
class Platform {
public:
    Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Puts the sprite's top-left corner at (left, top) in client pixels; its
    // size stays that of its picture. A sprite at top 500 is out of sight.
    void Move(SpriteId sprite, Number left, Number top);
    // The target sprite shows the source sprite's picture from now on.
    void Picture(SpriteId target, SpriteId source);
    // Replaces the label's text (UTF-8).
    void Caption(LabelId label, std::string_view utf8);
    TitlePanel& title() { return title_; }
    // Timer1: 0 stops the ticks; 1 asks for the fastest ticks there are.
    void Interval(Number milliseconds) { scene_.interval = milliseconds; }
    // Asks for the modal box with one OK button and no icon, over the frame
    // as it stands now. The front end shows it once the event is over.
    void MsgBox(std::string_view prompt, std::string_view title);

    const Scene& scene() const { return scene_; }
    const Frame& frame() const { return scene_.frame; }
    // The box the last event asked for, if any, handed over once.
    std::optional<MessageBoxRequest> takeMessageBox();

private:
    Scene scene_;
    TitlePanel title_{scene_.frame.title};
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

// The two ways the game writes a whole number as text. The plain form is
// the decimal digits with a minus sign before a negative number ("135");
// the spaced form adds one leading space before a number of 0 or more
// (" 30"), the place a minus sign would take.
// Both are built in the object returned, not copied into it: the game
// writes a number text on every tick.
inline ShortText plainNumberText(Number n) {
    ShortText text;
    text.appendNumber(n);
    return text;
}

inline ShortText spacedNumberText(Number n) {
    ShortText text(n >= 0 ? " " : "");
    text.appendNumber(n);
    return text;
}

}  // namespace zk
