#include "ui/contract/game_texts.h"

#include "game/form1.h"

#include <optional>

namespace zk::ui {

namespace {

// No ball flies and no reel turns in the ticks below, so the game draws no
// number; any source will do.
class ZeroRandom final : public RandomSource {
    void Randomize() override {}
    double Rnd() override { return 0.0; }
};

}  // namespace

// The game's own load event, a tick and a game over give the title lines,
// credit line included, the label texts and the game-over box exactly as
// the player will see them.
std::string everyTextTheGameShows() {
    Platform window;
    ZeroRandom random;
    Form1 game(window, random);
    std::string texts;
    game.Form_Load();
    for (const TitleLine& line : window.frame().title.lines) texts.append(line.text);
    // One tick of play writes both labels: the reel digits and the ball
    // counter with its own words.
    std::int16_t anyKey = 32;
    game.Form_KeyDown(anyKey, 0);
    game.Timer1_Timer();
    texts.append(window.frame().label1);
    texts.append(window.frame().label2);
    // The last ball shown going: the game-over box.
    game.ballsInHand = 0;
    game.shownBalls = 1;
    game.Timer1_Timer();
    if (const std::optional<MessageBoxRequest> box = window.takeMessageBox()) {
        texts.append(box->prompt);
        texts.append(box->title);
    }
    texts.append(kOkButtonText);
    // The numbers in the labels and the score can take any digit, and the
    // count a minus.
    texts.append(" -0123456789");
    return texts;
}

}  // namespace zk::ui
