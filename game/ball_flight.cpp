// The flight of the five balls: up the launch lane, round the outer rail and
// down through the field.
//
// Each mode block is a separate test on the mode as it stands at that point,
// so one tick can hand a ball on through several blocks, always forwards.
// The tests read the position from before this tick's step; the step is
// added only after the last block, and the sprite is moved last of all, so
// no ball is ever shown at the points where a block places it (the launch
// foot, the rail entries).
#include "game/form1.h"

#include <cmath>

namespace zk {

void Form1::ballPhase() {
    for (int i = 0; i < kBalls; ++i) {
        if (ballHeld[i] == 1) ballCharge[i] = ballCharge[i] + 1;

        if (ballMode[i] == Launching) {
            ballX[i] = kLaneX;
            ballVX[i] = 0;
            ballVY[i] = -2 * ballSpeed[i];
            if (ballY[i] < kLaneTop) {  // above the lane wall: onto the bevel
                ballY[i] = kLeftRailEntryY;
                ballMode[i] = LeftRail;
            }
        }
        if (ballMode[i] == LeftRail) {
            ballVX[i] = ballSpeed[i];
            ballVY[i] = -1 * ballSpeed[i];
            dropOffTest(i);
            if (ballY[i] < kTopRailReach) {  // at the top edge; overrides a drop-off
                ballY[i] = kTopRailY;
                ballMode[i] = TopRail;
            }
        }
        if (ballMode[i] == TopRail) {
            ballVX[i] = ballSpeed[i] * 6 / 5;  // 1.2 x 15 = 18, exactly
            ballVY[i] = 0;
            dropOffTest(i);
            if (ballX[i] > kTopRailEnd) {  // onto the right bevel; overrides a drop-off
                ballX[i] = kRightRailEntryX;
                ballMode[i] = RightRail;
            }
        }
        if (ballMode[i] == RightRail) {
            ballVX[i] = ballSpeed[i];
            ballVY[i] = ballSpeed[i];
            dropOffTest(i);
            if (ballX[i] > kRightRailEnd) {  // end of the rail: straight down
                ballX[i] = kRightWall;
                ballVX[i] = 0;
                ballMode[i] = Falling;
            }
        }
        if (ballMode[i] == Falling) {
            ballVY[i] = ballSpeed[i];
            if (ballY[i] > kFloor) ballMode[i] = Ready;
        }
        if (ballMode[i] == Ready) {
            ballVX[i] = 0;
            ballVY[i] = 0;
        }

        ballX[i] = ballX[i] + ballVX[i];
        // The right wall turns the ball back from the next tick on; it stands
        // where this step put it for now. There is no left wall.
        if (ballX[i] > kRightWall) ballVX[i] = -1 * std::abs(ballVX[i]);
        ballY[i] = ballY[i] + ballVY[i];
        ui_.Move(ball(i), ballX[i], ballY[i]);
    }
}

// The charge sets how far a ball runs: it leaves the rail at the first point
// whose left edge is past 30 pixels per tick of charge, with a random drift
// of 0, 1 or 2 pixels per tick to the right.
void Form1::dropOffTest(int i) {
    if (ballX[i] > kRailPerCharge * ballCharge[i]) {
        const double r = random_.Rnd();
        ballVX[i] = static_cast<Number>(std::floor(r * 3));
        ballMode[i] = Falling;
    }
}

}  // namespace zk
