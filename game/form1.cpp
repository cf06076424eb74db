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
        ballY[b] = 500;
        ballVX[b] = 0;
        ballMode[b] = Ready;
        ballX[b] = 5;
        ballVY[b] = 0;
        ballSpeed[b] = 15;
    }
    nextBall = 0;
    ballsInHand = 30;
    shownBalls = 30;
    gateX[0] = 70;  gateY[0] = 200; gateDX[0] = 1;
    gateX[1] = 250; gateY[1] = 125; gateDX[1] = -2;
    gateX[2] = 152; gateY[2] = 90;  gateDX[2] = 3;
    startX = 70;
    startDX = 2;
    bestBalls = 0;
    started = 0;
    spinning = 0;
    reel[0] = 1;
    reel[1] = 3;
    reel[2] = 5;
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
    if (KeyCode != kKeyDown) return;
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
    if (KeyCode != kKeyDown) return;
    const Number b = nextBall;
    if (ballMode[b] != Ready) return;
    ballY[b] = 240;
    ballMode[b] = Launching;
    ballX[b] = 5;
    ballHeld[b] = 0;
    ballsInHand = ballsInHand - 1;
    nextBall = nextBall + 1;
    if (nextBall > 4) nextBall = 0;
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
