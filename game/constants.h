// The playfield's geometry and the game's numbers, by name.
//
// Every position is the top-left corner of a sprite in pixels of the 326 x
// 307 client area, x to the right and y downwards; a ball is 15 x 15. The
// flight's constants match the lines drawn on the background picture: the
// launch-lane wall at x 25, the top-left bevel from (0, 70) to (70, 0) and
// the top-right bevel from (260, 0) down to the right edge.
#pragma once

#include "ui/contract/platform.h"

#include <array>
#include <cstdint>

namespace zk {

inline constexpr int kBalls = 5;
inline constexpr int kGates = 3;
inline constexpr int kReels = 3;

// The Down arrow's virtual key code: charges on press, fires on release.
inline constexpr std::int16_t kDownArrowKey = 40;

// ---- the ball's road ----

// The base speed of every ball, in pixels per tick. The lane climbs at twice
// it, the top rail runs at 1.2 times it (exactly 18) and a fall drops at it.
inline constexpr Number kBallSpeed = 15;
// The launch foot: where a fired ball waits at the bottom of the launch lane,
// and the lane's column (a reset also puts every ball in it).
inline constexpr Number kLaneX = 5;
inline constexpr Number kLaunchY = 240;
// A rising ball that passes the lane's top is put on the top-left bevel at
// its entry row.
inline constexpr Number kLaneTop = 85;
inline constexpr Number kLeftRailEntryY = 65;
// A ball on the bevel that climbs past kTopRailReach is put on the top edge.
inline constexpr Number kTopRailReach = 10;
inline constexpr Number kTopRailY = 0;
// The top rail's corner: a ball past kTopRailEnd is put on the top-right
// bevel at its entry column.
inline constexpr Number kTopRailEnd = 240;
inline constexpr Number kRightRailEntryX = 247;
// The top-right bevel ends past kRightRailEnd; the ball then drops straight
// down the right wall. A ball whose left edge passes the wall turns left
// from the next tick on. There is no left wall.
inline constexpr Number kRightRailEnd = 300;
inline constexpr Number kRightWall = 310;
// A falling ball whose top edge passes the floor is out of play.
inline constexpr Number kFloor = 310;
// The row where a ball waits out of play, below the client area: a reset
// and a pocket's catch put it there.
inline constexpr Number kParkedRow = 500;
// A ball leaves the rail at the first point past this many pixels per tick
// that the launch key was held.
inline constexpr Number kRailPerCharge = 30;

// ---- the pockets ----

// Both kinds of pocket sweep between these left edges, turning only once
// they have passed one, so each overshoots by up to its speed.
inline constexpr Number kSweepLeft = 70;
inline constexpr Number kSweepRight = 250;

// The IN pockets: where each starts, its row and its first step (pocket i
// always moves i + 1 pixels a tick).
inline constexpr std::array<Number, kGates> kGateStartX{70, 250, 152};
inline constexpr std::array<Number, kGates> kGateRows{200, 125, 90};
inline constexpr std::array<Number, kGates> kGateStartDX{1, -2, 3};
// A ball is caught when its top edge is within kGateReachY rows of the
// pocket's and its left edge within kGateReachX of the pocket's mouth.
inline constexpr Number kGateReachY = 12;
inline constexpr Number kGateMouth = 7;
inline constexpr Number kGateReachX = 10;

// The START pocket: its row, where it starts and its step.
inline constexpr Number kStartRow = 230;
inline constexpr Number kStartStartX = 70;
inline constexpr Number kStartStartDX = 2;
inline constexpr Number kStartMouth = 8;
inline constexpr Number kStartReachX = 15;
inline constexpr Number kStartReachY = 12;

// ---- the counts ----

inline constexpr Number kStartingBalls = 30;
inline constexpr Number kInPocketPays = 2;
// Three equal reel digits pay kThreeOfAKindPays; three sevens pay
// kSevensPayMore on top.
inline constexpr Number kThreeOfAKindPays = 20;
inline constexpr Number kSevensPayMore = 30;
inline constexpr Number kLuckyDigit = 7;

// ---- the reels ----

inline constexpr std::array<Number, kReels> kStartReels{1, 3, 5};
// A reel steps by 2 and wraps past 9, so its digit stays odd.
inline constexpr Number kReelStep = 2;
inline constexpr Number kReelWrap = 10;
// A spin stops at the reel step past this count: 67 ticks of 3 steps.
inline constexpr Number kSpinSteps = 200;

}  // namespace zk
