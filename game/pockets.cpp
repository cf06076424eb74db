// The three IN pockets, the START pocket and its reels.
//
// A pocket takes a ball out of play by making it Ready with both steps 0 and
// parking it at row 500, its left edge unchanged. The ball's sprite was
// already moved this tick, so the capture shows on screen one tick later.
#include "game/form1.h"

#include <cstdlib>

namespace zk {

namespace {

// One tick of a pocket's sweep: it moves, then turns only once it has
// passed a bound, so it overshoots by up to its speed. Both turn tests look
// at the same position, and at most one can hold.
void sweep(Number& x, Number& dx, Number speed) {
    x = x + dx;
    if (x < kSweepLeft) dx = speed;
    if (x > kSweepRight) dx = -speed;
}

}  // namespace

// Out of play: Ready with both steps 0, parked below the client area with
// its left edge unchanged. Its sprite moves there in the next ball phase.
void Form1::parkCaughtBall(int j) {
    ballVX[j] = 0;
    ballVY[j] = 0;
    ballMode[j] = Ready;
    ballY[j] = kParkedRow;
}

void Form1::inPocketPhase() {
    for (int i = 0; i < kGates; ++i) {
        sweep(gateX[i], gateDX[i], i + 1);
        ui_.Move(gate(i), gateX[i], gateY[i]);
        for (int j = 0; j < kBalls; ++j) {
            if (std::abs(ballY[j] - gateY[i]) < kGateReachY &&
                std::abs(ballX[j] - (gateX[i] + kGateMouth)) < kGateReachX) {
                ballsInHand = ballsInHand + kInPocketPays;
                parkCaughtBall(j);
            }
        }
    }
}

// The START pocket catches only while the reels stand still, so of several
// balls in its mouth at once only the lowest-numbered one starts a spin.
void Form1::startPocketPhase() {
    sweep(startX, startDX, std::abs(startDX));
    ui_.Move(star(0), startX, kStartRow);
    for (int j = 0; j < kBalls; ++j) {
        if (std::abs(ballX[j] - (startX + kStartMouth)) < kStartReachX &&
            std::abs(ballY[j] - kStartRow) < kStartReachY && spinning == 0) {
            parkCaughtBall(j);
            spinning = 1;
        }
    }
}

// While a spin runs each reel steps once a tick, by 2 on a coin toss, so the
// digits stay odd. spinCount counts the steps; the 201st, on reel 2 of the
// 67th tick, stops the spin and pays 20 for three equal digits, 50 for 777.
// Label1 is written on every tick, spinning or not.
void Form1::reelPhase() {
    for (int j = 0; j < kReels; ++j) {
        if (spinning != 1) continue;
        ui_.Picture(star(0), star(2));  // wings closed
        const double r = random_.Rnd();
        if (r < 0.5) reel[j] = reel[j] + kReelStep;  // Int(r x 2) = 0
        if (reel[j] >= kReelWrap) reel[j] = reel[j] - kReelWrap;
        spinCount = spinCount + 1;
        if (spinCount > kSpinSteps) {
            spinning = 0;
            spinCount = 0;
            ui_.Picture(star(0), star(1));  // wings open
            if (reel[0] == reel[1] && reel[1] == reel[2]) {
                ballsInHand = ballsInHand + kThreeOfAKindPays;
                if (reel[0] == kLuckyDigit) ballsInHand = ballsInHand + kSevensPayMore;
            }
        }
    }
    ui_.Caption(LabelId::Label1, plainNumberText(100 * reel[0] + 10 * reel[1] + reel[2]));
}

}  // namespace zk
