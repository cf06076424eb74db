// Load, keys, the tick sequence and the ball counter.
#include "game/form1.h"

namespace zk {

void Form1::Form_Load() {
    reset();
    drawTitle();
}

// Puts the state at the start of a game. It leaves alone what belongs to the
// hand on the key rather than to the game (ballCharge, ballHeld), every
// sprite's place and both label texts: the first tick of the next game moves
// and writes them all.
void Form1::reset() {
    random_.Randomize();
    for (int b = 0; b < kBalls; ++b) {
        ballY[b] = kParkedRow;
        ballVX[b] = 0;
        ballMode[b] = Ready;
        ballX[b] = kLaneX;
        ballVY[b] = 0;
        ballSpeed[b] = kBallSpeed;
    }
    nextBall = 0;
    ballsInHand = kStartingBalls;
    shownBalls = kStartingBalls;
    for (int i = 0; i < kGates; ++i) {
        gateX[i] = kGateStartX[i];
        gateY[i] = kGateRows[i];
        gateDX[i] = kGateStartDX[i];
    }
    startX = kStartStartX;
    startDX = kStartStartDX;
    bestBalls = 0;
    started = 0;
    spinning = 0;
    reel = kStartReels;
    spinCount = 0;
    ui_.Picture(star(0), star(1));  // wings open, also undoing a lost spin
}

void Form1::Form_KeyDown(std::int16_t& KeyCode, std::int16_t /*Shift*/) {
    if (started == 0) {
        // The key that leaves the title panel does nothing else, even when
        // it is the Down arrow.
        KeyCode = 0;
        started = 1;
        ui_.title().Visible(false);
        ui_.Interval(1);
    }
    if (KeyCode != kDownArrowKey) return;
    const Number b = nextBall;
    if (ballMode[b] != Ready) return;
    // Auto-repeats of a held key end here, so the charge counts from the
    // first press.
    if (ballHeld[b] != 0) return;
    ballHeld[b] = 1;
    ballCharge[b] = 0;
}

// Fires without looking at started, ballHeld or the count: a release always
// launches a ready ball, with the charge of its last shot if none is fresh.
void Form1::Form_KeyUp(std::int16_t& KeyCode, std::int16_t /*Shift*/) {
    if (KeyCode != kDownArrowKey) return;
    const Number b = nextBall;
    if (ballMode[b] != Ready) return;
    ballY[b] = kLaunchY;
    ballMode[b] = Launching;
    ballX[b] = kLaneX;
    ballHeld[b] = 0;
    ballsInHand = ballsInHand - 1;
    nextBall = nextBall + 1;
    if (nextBall >= kBalls) nextBall = 0;
}

void Form1::Timer1_Timer() {
    ballPhase();
    inPocketPhase();
    startPocketPhase();
    reelPhase();
    counterPhase();
}

// The shown count walks one ball per tick towards the real one; payouts
// land in the real count at once. The game ends when the shown count steps
// from 1 to 0.
void Form1::counterPhase() {
    if (ballsInHand != shownBalls) {
        shownBalls = shownBalls + (ballsInHand > shownBalls ? 1 : -1);
    }
    if (ballsInHand > bestBalls) bestBalls = ballsInHand;
    ui_.Caption(LabelId::Label2, ShortText("持ち球").append(spacedNumberText(shownBalls)));
    if (shownBalls < 1) {
        ui_.MsgBox(ShortText("SCORE").append(spacedNumberText(bestBalls)), "GAME OVER");
        ui_.Interval(0);
        ui_.title().Visible(true);
        Form_Load();
    }
}

}  // namespace zk
