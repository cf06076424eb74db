// A stand-in window that remembers what the real one would show, and a
// random source fed from a queue. The simulator, the tests and the fuzzer
// drive the game through these.
#pragma once

#include "ui/platform.h"

#include <array>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zk {

struct Point {
    Number left, top;
    friend bool operator==(const Point&, const Point&) = default;
};

struct MessageBoxShown {
    std::string prompt, title;
};

class RecordingPlatform final : public Platform, private BlankTitlePanel {
public:
    // What star(0) last got from Picture: nothing yet, or the picture of
    // star(1) (wings open) or star(2) (wings closed).
    enum class StarPicture { none, open, closed };

    RecordingPlatform();

    void Move(SpriteId sprite, Number left, Number top) override;
    void Picture(SpriteId target, SpriteId source) override;
    void Caption(LabelId label, std::string_view utf8) override;
    TitlePanel& title() override { return *this; }
    void Interval(Number milliseconds) override { timerInterval = milliseconds; }
    void MsgBox(std::string_view prompt, std::string_view title) override;

    // Where each sprite stands: its place when the window is created until
    // the first Move.
    std::array<Point, kSpriteCount> sprites;
    StarPicture star0Picture = StarPicture::none;
    std::string label1 = "135";
    std::string label2;
    bool titleVisible = true;
    Number timerInterval = 0;
    // The box shown since the last call of clearMessageBox(), if any.
    std::optional<MessageBoxShown> messageBox;
    void clearMessageBox() { messageBox.reset(); }

private:
    // The title panel's drawing is not recorded: only whether it shows.
    void Visible(bool shown) override { titleVisible = shown; }
    // The panel's Move, named so that the sprites' Move above does not hide
    // it (clang's -Woverloaded-virtual, an error in the fuzz build).
    using BlankTitlePanel::Move;
};

// Draws come from the queue while it lasts, then from a 64-bit Mersenne
// Twister seeded with `seed`. Reseeding (at every reset of the game) keeps
// both the queue and the generator as they are, so a run is repeatable.
class ScriptedRandom final : public RandomSource {
public:
    static constexpr std::uint64_t kDefaultSeed = 20261213;

    explicit ScriptedRandom(std::uint64_t seed = kDefaultSeed) : engine_(seed) {}
    void Randomize() override { ++reseeds_; }
    double Rnd() override;

    void push(double r) { queue_.push_back(r); }
    void seed(std::uint64_t s) { engine_.seed(s); }
    // The numbers drawn since the last call of clearDraws().
    const std::vector<double>& draws() const { return draws_; }
    void clearDraws() { draws_.clear(); }
    // How many times the game asked for a reseed.
    int reseeds() const { return reseeds_; }

private:
    std::deque<double> queue_;
    std::mt19937_64 engine_;
    std::vector<double> draws_;
    int reseeds_ = 0;
};

}  // namespace zk
