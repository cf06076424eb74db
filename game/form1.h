// The game: its whole state and the four events that drive it.
//
// Form1 is the playfield window as the game sees it. It owns every member of
// the game state for the life of the process and handles the window's load
// event, the two key events and the tick of Timer1. Each handler runs to its
// end before the next event comes; the handlers read and write the members
// directly, and reach the screen only through the Platform they were given.
//
// One tick runs five phases in a fixed order, each seeing what the earlier
// ones wrote: the balls fly, the IN pockets sweep and catch, the START pocket
// sweeps and catches, the reels turn, and the shown ball count steps towards
// the real one (ending the game when it reaches 0).
#pragma once

#include "game/constants.h"
#include "ui/contract/platform.h"

#include <array>
#include <cstdint>

namespace zk {

// A ball's flight mode. A tick can carry a ball through several modes, always
// forwards in this order.
inline constexpr Number Launching = 0;  // rising in the launch lane
inline constexpr Number LeftRail = 1;   // climbing the top-left bevel
inline constexpr Number TopRail = 2;    // running along the top edge
inline constexpr Number RightRail = 3;  // descending the top-right bevel
inline constexpr Number Falling = 4;    // dropping through the playfield
inline constexpr Number Ready = 5;      // out of play, waiting to be fired

// The whole game state: one record of Numbers, in its declared order. Every
// member is 0 when the process starts; Form_Load gives all but ballCharge and
// ballHeld their start values. Arrays are indexed by ball (5), pocket (3) or
// reel (3). Being a plain record, it can be copied whole: a snapshot for a
// benchmark, the state before an event for a check of the game's rules.
struct GameState {
    std::array<Number, kBalls> ballX{};      // left edge of the ball sprite
    std::array<Number, kBalls> ballY{};      // top edge of the ball sprite
    std::array<Number, kBalls> ballVX{};     // horizontal step per tick
    std::array<Number, kBalls> ballMode{};   // Launching .. Ready
    std::array<Number, kBalls> ballVY{};     // vertical step per tick, up < 0
    std::array<Number, kBalls> ballSpeed{};  // base speed, 15
    Number nextBall = 0;                     // the ball the launch key acts on
    std::array<Number, kBalls> ballCharge{}; // ticks the key was held; kept across resets
    std::array<Number, kBalls> ballHeld{};   // 1 while the key is held for it; kept across resets
    std::array<Number, kGates> gateX{};      // left edge of each IN pocket
    std::array<Number, kGates> gateY{};      // its row, fixed in play
    std::array<Number, kGates> gateDX{};     // its step per tick, size i + 1
    Number ballsInHand = 0;                  // the player's real ball count
    Number shownBalls = 0;                   // the count Label2 shows
    Number startX = 0;                       // left edge of the START pocket
    Number startDX = 0;                      // its step per tick, size 2
    Number spinning = 0;                     // 1 while the reels run
    std::array<Number, kReels> reel{};       // the three reel digits
    Number spinCount = 0;                    // reel steps of the running spin
    Number bestBalls = 0;                    // highest count seen: the score
    Number started = 0;                      // 0 on the title panel, 1 in play
};

// The handlers read and write the state members directly, as their own.
class Form1 : public GameState {
public:
    Form1(Platform& ui, RandomSource& random) : ui_(ui), random_(random) {}

    // Load event of the window, and the reset called again at game over:
    // puts the state at the start of a game, then draws the title panel.
    void Form_Load();
    // Any key starts a game from the title panel; in play the Down arrow
    // begins the charge of the ball whose turn it is. The handler may write
    // KeyCode (0 consumes the key). Shift is not read.
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    // Releasing the Down arrow fires the ball whose turn it is, if it is
    // ready, and takes one ball from the player.
    void Form_KeyUp(std::int16_t& KeyCode, std::int16_t Shift);
    // One tick of play.
    void Timer1_Timer();

private:
    void reset();
    void drawTitle();
    void ballPhase();
    void dropOffTest(int i);
    void inPocketPhase();
    void startPocketPhase();
    void reelPhase();
    void counterPhase();
    void parkCaughtBall(int j);

    Platform& ui_;
    RandomSource& random_;
};

}  // namespace zk
