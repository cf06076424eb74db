#include "ui/game_texts.h"

#include "game/form1.h"

namespace zk::ui {

namespace {

// A window that only keeps the texts the game writes on it. Running the
// game's own load event, a tick and a game over on it gives the title lines,
// credit line included, the label texts and the game-over box exactly as the
// player will see them.
class TextCollector final : public Platform, private BlankTitlePanel, private RandomSource {
public:
    std::string texts;

    using BlankTitlePanel::Move;
    void Move(SpriteId, Number, Number) override {}
    void Picture(SpriteId, SpriteId) override {}
    void Caption(LabelId, std::string_view utf8) override { texts.append(utf8); }
    TitlePanel& title() override { return *this; }
    void Interval(Number) override {}
    void MsgBox(std::string_view prompt, std::string_view title) override {
        texts.append(prompt);
        texts.append(title);
    }
    RandomSource& random() { return *this; }

private:
    void Print(std::string_view utf8) override { texts.append(utf8); }

    void Randomize() override {}
    double Rnd() override { return 0.0; }
};

}  // namespace

std::string everyTextTheGameShows() {
    TextCollector collector;
    Form1 game(collector, collector.random());
    game.Form_Load();
    // One tick of play writes both labels: the reel digits and the ball
    // counter with its own words.
    std::int16_t anyKey = 32;
    game.Form_KeyDown(anyKey, 0);
    game.Timer1_Timer();
    // The last ball shown going: the game-over box.
    game.ballsInHand = 0;
    game.shownBalls = 1;
    game.Timer1_Timer();
    collector.texts.append(kOkButtonText);
    // The numbers in the labels and the score can take any digit, and the
    // count a minus.
    collector.texts.append(" -0123456789");
    return collector.texts;
}

}  // namespace zk::ui
