// Form1 driven directly, where a trace would be clumsy: the order of the key
// handlers' tests, the exact bounds of the pockets' capture windows and their
// turning points, the counter phase around game over, and the reels.
#include "game/clock_random.h"
#include "game/form1.h"
#include "tools/scripted_random.h"

#include "tests/table_cases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace zk {

// Where a sprite stands, as the tests compare it.
struct Point {
    Number left, top;
    friend bool operator==(const Point&, const Point&) = default;
};

void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.left << ", " << p.top << ")"; }

void PrintTo(const TitleLine& l, std::ostream* os) {
    *os << "(" << l.x << ", " << l.y << ") " << l.points << " pt" << (l.bold ? " bold" : "")
        << (l.italic ? " italic" : "") << " rgb(" << int{l.colour.r} << ", " << int{l.colour.g} << ", "
        << int{l.colour.b} << ") \"" << l.text << "\"";
}

namespace {

using zk::tables::CaseName;

class Game : public ::testing::Test {
protected:
    void SetUp() override { game.Form_Load(); }

    std::int16_t keyDown(std::int16_t code = kDownArrowKey, std::int16_t shift = 0) {
        game.Form_KeyDown(code, shift);
        return code;
    }
    std::int16_t keyUp(std::int16_t code = kDownArrowKey, std::int16_t shift = 0) {
        game.Form_KeyUp(code, shift);
        return code;
    }
    // The first key of a game: any key but the Down arrow, so nothing else
    // can come of it.
    void start() { keyDown(32); }
    // Ticks as the window does; a game-over box the game asks for is taken
    // as the window would take it, and kept for the test to read.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game.Timer1_Timer();
            if (auto asked = platform.takeMessageBox()) {
                ++boxes;
                box = std::move(asked);
            }
        }
    }
    const Frame& ui() const { return platform.frame(); }
    Point sprite(SpriteId id) const { return {ui().sprite(id).left, ui().sprite(id).top}; }
    std::string label1() const { return ui().label1.str(); }
    std::string label2() const { return ui().label2.str(); }
    Number interval() const { return platform.scene().interval; }
    std::optional<PictureId> wings() const { return ui().sprite(star(0)).picture; }

    // Puts ball b in Falling so that the ball phase of the next tick brings
    // its top-left corner to (x, y): it falls 15 a tick with no drift.
    void fallInto(int b, Number x, Number y) {
        game.ballMode[b] = Falling;
        game.ballX[b] = x;
        game.ballY[b] = y - 15;
        game.ballVX[b] = 0;
        game.ballVY[b] = 15;
    }
    // Puts IN pocket i so that the move of the next tick brings it to x,
    // moving right.
    void gateArrivesAt(int i, Number x) {
        game.gateDX[i] = i + 1;
        game.gateX[i] = x - (i + 1);
    }
    void startArrivesAt(Number x) {
        game.startDX = 2;
        game.startX = x - 2;
    }

    Platform platform;
    ScriptedRandom random;
    Form1 game{platform, random};
    // The game-over boxes asked for, and the last one.
    int boxes = 0;
    std::optional<MessageBoxRequest> box;
};

// ---------------------------------------------------------------------------
// Key down and key up

TEST_F(Game, FirstKeyOnlyStartsTheGameAndIsConsumed) {
    for (std::int16_t code : {std::int16_t{40}, std::int16_t{32}, std::int16_t{0}, std::int16_t{-1}}) {
        SCOPED_TRACE(code);
        game.Form_Load();
        platform.title().Visible(true);
        platform.Interval(0);
        game.ballCharge[0] = 7;  // a charge left from an earlier shot

        EXPECT_EQ(keyDown(code), 0) << "the starting key is consumed";
        EXPECT_EQ(game.started, 1);
        EXPECT_FALSE(ui().title.visible);
        EXPECT_EQ(interval(), 1);
        // Even the Down arrow starts no charge: KeyCode is 0 by then.
        EXPECT_EQ(game.ballHeld[0], 0);
        EXPECT_EQ(game.ballCharge[0], 7);
        EXPECT_EQ(game.ballMode[0], Ready);
        EXPECT_EQ(game.ballsInHand, 30);
    }
}

TEST_F(Game, KeysInPlayAreNotConsumed) {
    start();
    EXPECT_EQ(keyDown(32), 32);
    EXPECT_EQ(keyDown(), kDownArrowKey);
    EXPECT_EQ(game.ballHeld[0], 1);
}

TEST_F(Game, DownArrowPressStartsChargeOfNextBall) {
    start();
    game.nextBall = 3;
    game.ballCharge[3] = 9;
    keyDown();
    EXPECT_EQ(game.ballHeld[3], 1);
    EXPECT_EQ(game.ballCharge[3], 0);
    tick(5);
    EXPECT_EQ(game.ballCharge[3], 5);
    for (int b : {0, 1, 2, 4}) EXPECT_EQ(game.ballHeld[b], 0) << b;
}

TEST_F(Game, AutoRepeatDoesNotRestartTheCharge) {
    start();
    keyDown();
    tick(3);
    keyDown();  // auto-repeat of the held key
    keyDown();
    EXPECT_EQ(game.ballCharge[0], 3);
    tick();
    keyUp();
    EXPECT_EQ(game.ballCharge[0], 4);
    EXPECT_EQ(game.ballMode[0], Launching);
}

TEST_F(Game, KeysOnBallInFlightDoNothing) {
    start();
    game.ballMode[0] = Falling;  // nextBall 0 is still out; the others are Ready
    game.ballX[0] = 120;
    game.ballY[0] = 150;
    game.ballCharge[0] = 6;

    keyDown();
    EXPECT_EQ(game.ballHeld[0], 0);
    EXPECT_EQ(game.ballCharge[0], 6);
    keyUp();
    EXPECT_EQ(game.ballMode[0], Falling);
    EXPECT_EQ(game.ballX[0], 120);
    EXPECT_EQ(game.ballY[0], 150);
    EXPECT_EQ(game.nextBall, 0) << "the turn does not pass to a Ready ball";
    EXPECT_EQ(game.ballsInHand, 30);
}

TEST_F(Game, HeldKeyStartsChargeOnFirstRepeatAfterBallIsReady) {
    start();
    game.ballMode[0] = Falling;
    keyDown();  // ignored: ball 0 still in flight
    game.ballMode[0] = Ready;
    keyDown();  // the next repeat
    EXPECT_EQ(game.ballHeld[0], 1);
    EXPECT_EQ(game.ballCharge[0], 0);
}

// The release looks at neither started, nor ballHeld, nor ballsInHand.
struct KeyUpCase {
    const char* name;
    Number started, held, inHand;
};
ZK_PRINTS_AS_NAME(KeyUpCase)

class KeyUpLaunches : public Game, public ::testing::WithParamInterface<KeyUpCase> {};

TEST_P(KeyUpLaunches, WheneverTheNextBallIsReady) {
    const KeyUpCase& c = GetParam();
    game.started = c.started;
    game.nextBall = 2;
    game.ballHeld[2] = c.held;
    game.ballsInHand = c.inHand;
    game.ballCharge[2] = 6;
    game.ballX[2] = 137;  // where a pocket caught it
    game.ballY[2] = 500;

    EXPECT_EQ(keyUp(), kDownArrowKey) << "the release is never consumed";
    EXPECT_EQ(game.ballMode[2], Launching);
    EXPECT_EQ(game.ballX[2], 5);
    EXPECT_EQ(game.ballY[2], 240);
    EXPECT_EQ(game.ballHeld[2], 0);
    EXPECT_EQ(game.ballCharge[2], 6) << "the flight reads the charge";
    EXPECT_EQ(game.ballsInHand, c.inHand - 1);
    EXPECT_EQ(game.nextBall, 3);
    EXPECT_EQ(game.started, c.started);
    // The release moves no sprite; the next tick does.
    EXPECT_EQ(sprite(ball(2)), (Point{0, 500}));
}

INSTANTIATE_TEST_SUITE_P(
    Game, KeyUpLaunches,
    ::testing::Values(KeyUpCase{"OnTitle", 0, 0, 30}, KeyUpCase{"HeldOnTitle", 0, 1, 30},
                      KeyUpCase{"NoFreshCharge", 1, 0, 12}, KeyUpCase{"Charged", 1, 1, 12},
                      KeyUpCase{"NoBallsLeft", 1, 0, 0}, KeyUpCase{"CountBelowZero", 1, 1, -3}),
    CaseName{});

TEST_F(Game, NextBallRunsRoundAndWrapsFromFourToZero) {
    start();
    std::vector<Number> turns;
    for (int shot = 0; shot < 7; ++shot) {
        turns.push_back(game.nextBall);
        game.ballMode[game.nextBall] = Ready;  // the last flight has ended
        keyUp();
    }
    EXPECT_EQ(turns, (std::vector<Number>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(game.nextBall, 2);
    EXPECT_EQ(game.ballsInHand, 23);
}

TEST_F(Game, ShiftCtrlAltChangeNothing) {
    for (std::int16_t shift : {std::int16_t{1}, std::int16_t{2}, std::int16_t{4}, std::int16_t{7}}) {
        SCOPED_TRACE(shift);
        game.Form_Load();
        EXPECT_EQ(keyDown(kDownArrowKey, shift), 0);  // starts the game only
        EXPECT_EQ(game.ballHeld[0], 0);
        keyDown(kDownArrowKey, shift);
        EXPECT_EQ(game.ballHeld[0], 1);
        tick(2);
        keyUp(kDownArrowKey, shift);
        EXPECT_EQ(game.ballMode[0], Launching);
        EXPECT_EQ(game.ballCharge[0], 2);
    }
}

// Codes whose low byte or low bits look like the Down arrow's 40 (0x28) are
// other keys: the handlers compare the whole 16-bit code.
TEST_F(Game, OnlyTheWhole16BitCodeFortyIsTheDownArrow) {
    start();
    const std::int16_t lookalikes[] = {
        0x0128, 0x2828, static_cast<std::int16_t>(0xFF28), static_cast<std::int16_t>(0x8028),
        -40, 41, 39,
    };
    for (std::int16_t code : lookalikes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(keyDown(code), code);
        EXPECT_EQ(game.ballHeld[0], 0);
        keyUp(code);
        EXPECT_EQ(game.ballMode[0], Ready);
        EXPECT_EQ(game.ballsInHand, 30);
    }
}

TEST_F(Game, OtherKeysDoNotDisturbChargeInProgress) {
    start();
    keyDown();
    tick(2);
    keyDown(32);
    keyUp(32);
    tick(1);
    EXPECT_EQ(game.ballHeld[0], 1);
    EXPECT_EQ(game.ballCharge[0], 3);
    EXPECT_EQ(game.ballMode[0], Ready);
}

TEST_F(Game, ChargeCountsWhileHeldWhateverTheMode) {
    start();
    game.ballHeld[3] = 1;  // e.g. a key held through the end of the last game
    game.ballCharge[3] = 10;
    game.ballMode[3] = Falling;
    game.ballX[3] = 200;
    game.ballY[3] = 100;
    tick(2);
    EXPECT_EQ(game.ballCharge[3], 12);
}

// The drift a ball takes when it leaves the rail is Int(3r): 0, 1 or 2.
TEST_F(Game, DriftIsTheWholePartOfThreeR) {
    const struct {
        double r;
        Number drift;
    } cases[] = {
        {0.0, 0},
        {0.33333333333333326, 0},  // 3r just below 1
        {0.33333333333333337, 1},  // 3r just above 1
        {0.6666666666666665, 1},   // just below 2
        {0.6666666666666667, 2},   // just above 2
        {0.9999999999999999, 2},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        game.nextBall = 0;
        game.ballMode[0] = Ready;
        game.ballCharge[0] = 0;
        keyUp();
        random.push(c.r);
        tick(7);  // a charge-0 ball leaves the bevel on the 7th tick, at x 5
        EXPECT_EQ(game.ballVX[0], c.drift);
        EXPECT_EQ(sprite(ball(0)), (Point{5 + c.drift, 80}));
        EXPECT_EQ(game.ballMode[0], Falling);
    }
}

// ---------------------------------------------------------------------------
// Capture windows. IN pocket i catches a ball whose top edge is strictly
// within 12 rows of gateY(i) and whose left edge lies strictly between
// gateX(i) - 3 and gateX(i) + 17; the START pocket likewise for rows 218..242
// and left edges startX - 7 .. startX + 23, and only while no spin runs.

enum class Pocket { In0, In1, In2, Start };

struct WindowCase {
    const char* name;
    Pocket pocket;
    Number dx, dy;  // ball corner relative to the pocket's left edge and row
    bool caught;
};
ZK_PRINTS_AS_NAME(WindowCase)

class CaptureWindow : public Game, public ::testing::WithParamInterface<WindowCase> {};

// Each case is played by every ball in turn: the capture loops must reach
// ball 4 as surely as ball 0.
TEST_P(CaptureWindow, StrictBoundsForEveryBall) {
    const WindowCase& c = GetParam();
    for (int b = 0; b < kBalls; ++b) {
        SCOPED_TRACE("ball " + std::to_string(b));
        game.Form_Load();
        start();
        // Every pocket at a known place after this tick's move, far from the
        // others' columns; the START pocket's row is 230.
        gateArrivesAt(0, 150);
        gateArrivesAt(1, 150);
        gateArrivesAt(2, 150);
        startArrivesAt(150);
        const Number left = 150;
        const Number row = c.pocket == Pocket::Start ? 230 : game.gateY[static_cast<int>(c.pocket)];
        fallInto(b, left + c.dx, row + c.dy);
        const Number inHand = game.ballsInHand;
        random.push(0.75);  // the reel draws of a spin, should one start
        random.push(0.75);
        random.push(0.75);

        tick();

        // The ball phase drew the ball where the test wanted it.
        EXPECT_EQ(sprite(ball(b)), (Point{left + c.dx, row + c.dy}));
        if (c.caught) {
            EXPECT_EQ(game.ballMode[b], Ready);
            EXPECT_EQ(game.ballY[b], 500);
            EXPECT_EQ(game.ballX[b], left + c.dx);
            EXPECT_EQ(game.ballVX[b], 0);
            EXPECT_EQ(game.ballVY[b], 0);
        } else {
            EXPECT_EQ(game.ballMode[b], Falling);
            EXPECT_EQ(game.ballY[b], row + c.dy);
        }
        if (c.pocket == Pocket::Start) {
            EXPECT_EQ(game.ballsInHand, inHand) << "the START pocket pays only when a spin ends";
            EXPECT_EQ(game.spinning, c.caught ? 1 : 0);
            EXPECT_EQ(game.spinCount, c.caught ? 3 : 0) << "the reels start in the tick of the capture";
        } else {
            EXPECT_EQ(game.ballsInHand, inHand + (c.caught ? 2 : 0));
            EXPECT_EQ(game.spinning, 0);
        }
    }
}

std::vector<WindowCase> windowCases() {
    std::vector<WindowCase> cases;
    const struct {
        Pocket pocket;
        const char* name;
        Number xLow, xHigh, yHigh;  // exclusive bounds relative to left / row
    } pockets[] = {
        {Pocket::In0, "In0", -3, 17, 12},
        {Pocket::In1, "In1", -3, 17, 12},
        {Pocket::In2, "In2", -3, 17, 12},
        {Pocket::Start, "Start", -7, 23, 12},
    };
    static std::vector<std::string> names;  // keeps the case names alive
    names.reserve(64);
    for (const auto& p : pockets) {
        const Number mid = p.pocket == Pocket::Start ? 8 : 7;
        const struct {
            const char* what;
            Number dx, dy;
            bool caught;
        } edges[] = {
            {"TopOnBound", mid, -p.yHigh, false},   {"TopInside", mid, -p.yHigh + 1, true},
            {"BottomOnBound", mid, p.yHigh, false}, {"BottomInside", mid, p.yHigh - 1, true},
            {"LeftOnBound", p.xLow, 0, false},      {"LeftInside", p.xLow + 1, 0, true},
            {"RightOnBound", p.xHigh, 0, false},    {"RightInside", p.xHigh - 1, 0, true},
        };
        for (const auto& e : edges) {
            names.push_back(std::string(p.name) + e.what);
            cases.push_back({names.back().c_str(), p.pocket, e.dx, e.dy, e.caught});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Game, CaptureWindow, ::testing::ValuesIn(windowCases()),
                         CaseName{});

TEST_F(Game, TwoBallsInOneInPocketBothPay) {
    start();
    gateArrivesAt(0, 150);
    fallInto(2, 148, 195);  // the window: left edges 148..166, rows 189..211
    fallInto(4, 166, 210);
    tick();
    EXPECT_EQ(game.ballsInHand, 34);
    EXPECT_EQ(game.ballMode[2], Ready);
    EXPECT_EQ(game.ballMode[4], Ready);
    // Caught balls stay drawn where they were caught until the next tick.
    EXPECT_EQ(sprite(ball(2)), (Point{148, 195}));
    tick();
    EXPECT_EQ(sprite(ball(2)), (Point{148, 500}));
    EXPECT_EQ(sprite(ball(4)), (Point{166, 500}));
    EXPECT_EQ(game.ballsInHand, 34) << "a caught ball pays once";
}

TEST_F(Game, StartPocketCatchesOnlyTheLowestNumberedBall) {
    start();
    startArrivesAt(150);
    fallInto(3, 155, 225);
    fallInto(1, 160, 230);
    tick();
    EXPECT_EQ(game.ballMode[1], Ready);
    EXPECT_EQ(game.ballY[1], 500);
    EXPECT_EQ(game.ballMode[3], Falling) << "the spin had started when ball 3 was tested";
    EXPECT_EQ(game.ballY[3], 225);
    EXPECT_EQ(game.spinning, 1);
}

TEST_F(Game, StartPocketDoesNotCatchWhileSpinning) {
    start();
    game.spinning = 1;
    game.spinCount = 30;
    startArrivesAt(150);
    fallInto(0, 158, 230);
    tick();
    EXPECT_EQ(game.ballMode[0], Falling);
    EXPECT_EQ(game.ballY[0], 230);
    EXPECT_EQ(game.spinCount, 33);
}

TEST_F(Game, CatchesAgainFromTheTickAfterASpinStops) {
    start();
    game.spinning = 1;
    game.spinCount = 198;  // the last tick of the spin
    startArrivesAt(150);
    fallInto(0, 158, 220);
    tick();
    EXPECT_EQ(game.spinning, 0);
    EXPECT_EQ(game.ballMode[0], Falling) << "the pocket phase ran before the reels stopped";
    EXPECT_EQ(game.startX, 150);
    tick();  // the ball falls to row 235, the pocket moves to 152
    EXPECT_EQ(game.ballMode[0], Ready);
    EXPECT_EQ(game.ballY[0], 500);
    EXPECT_EQ(game.spinning, 1);
}

TEST_F(Game, CaptureIgnoresTheBallsMode) {
    start();
    gateArrivesAt(1, 150);
    game.ballMode[0] = Ready;  // a Ready ball standing in a window is still caught
    game.ballX[0] = 155;
    game.ballY[0] = 125;
    tick();
    EXPECT_EQ(game.ballY[0], 500);
    EXPECT_EQ(game.ballsInHand, 32);
}

// ---------------------------------------------------------------------------
// Pocket turns: the step turns only once the pocket has gone past 70 or 250;
// standing exactly on 70 or 250 it does not turn.

struct TurnCase {
    const char* name;
    int pocket;  // 0..2 IN pockets, 3 the START pocket
    Number from, step;
    Number at, stepAfter;
};
ZK_PRINTS_AS_NAME(TurnCase)

class PocketTurn : public Game, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PocketTurn, OnlyPastTheBounds) {
    const TurnCase& c = GetParam();
    start();
    if (c.pocket < 3) {
        game.gateX[c.pocket] = c.from;
        game.gateDX[c.pocket] = c.step;
    } else {
        game.startX = c.from;
        game.startDX = c.step;
    }
    tick();
    if (c.pocket < 3) {
        EXPECT_EQ(game.gateX[c.pocket], c.at);
        EXPECT_EQ(game.gateDX[c.pocket], c.stepAfter);
        EXPECT_EQ(sprite(gate(c.pocket)), (Point{c.at, game.gateY[c.pocket]}));
    } else {
        EXPECT_EQ(game.startX, c.at);
        EXPECT_EQ(game.startDX, c.stepAfter);
        EXPECT_EQ(sprite(star(0)), (Point{c.at, 230}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Game, PocketTurn,
    ::testing::Values(TurnCase{"In0At70", 0, 71, -1, 70, -1}, TurnCase{"In0At69", 0, 70, -1, 69, 1},
                      TurnCase{"In0At250", 0, 249, 1, 250, 1}, TurnCase{"In0At251", 0, 250, 1, 251, -1},
                      TurnCase{"In1At70", 1, 72, -2, 70, -2}, TurnCase{"In1At68", 1, 70, -2, 68, 2},
                      TurnCase{"In1At250", 1, 248, 2, 250, 2}, TurnCase{"In1At252", 1, 250, 2, 252, -2},
                      TurnCase{"In2At71", 2, 74, -3, 71, -3}, TurnCase{"In2At68", 2, 71, -3, 68, 3},
                      TurnCase{"In2At248", 2, 245, 3, 248, 3}, TurnCase{"In2At251", 2, 248, 3, 251, -3},
                      TurnCase{"StartAt70", 3, 72, -2, 70, -2}, TurnCase{"StartAt68", 3, 70, -2, 68, 2},
                      TurnCase{"StartAt250", 3, 248, 2, 250, 2}, TurnCase{"StartAt252", 3, 250, 2, 252, -2}),
    CaseName{});

TEST_F(Game, PocketsSweepTheirWholeRoads) {
    start();
    struct Seen {
        int tick;
        Number gate0, gate1, gate2, start;
    };
    const Seen seen[] = {
        // Pocket 2 turns at 251 on tick 33 and at 68 on tick 94; pocket 1 at
        // 68 on tick 91 and 252 on tick 183; pocket 0 at 251 on tick 181 and
        // 69 on tick 363; the START pocket at 252 on tick 91, 68 on tick 183.
        {1, 71, 248, 155, 72},    {33, 103, 184, 251, 136}, {91, 161, 68, 77, 252},
        {94, 164, 74, 68, 246},   {181, 251, 248, 173, 72}, {182, 250, 250, 170, 70},
        {183, 249, 252, 167, 68}, {363, 69, 244, 143, 76},
    };
    int now = 0;
    for (const Seen& s : seen) {
        tick(s.tick - now);
        now = s.tick;
        SCOPED_TRACE(now);
        EXPECT_EQ(game.gateX[0], s.gate0);
        EXPECT_EQ(game.gateX[1], s.gate1);
        EXPECT_EQ(game.gateX[2], s.gate2);
        EXPECT_EQ(game.startX, s.start);
    }
}

// ---------------------------------------------------------------------------
// The counter phase

TEST_F(Game, FirstTickTakesTheCountItFinds) {
    start();
    tick();
    EXPECT_EQ(game.shownBalls, 30);
    EXPECT_EQ(game.bestBalls, 30);
    EXPECT_EQ(label2(), "持ち球 30");

    game.Form_Load();
    keyUp();  // a release on the title launches ball 0 before the first tick
    start();
    tick();
    EXPECT_EQ(game.shownBalls, 29);
    EXPECT_EQ(game.bestBalls, 29);
    EXPECT_EQ(label2(), "持ち球 29");
}

TEST_F(Game, PayoutOfTwentyIsShownOneBallPerTick) {
    start();
    tick();
    game.spinning = 1;
    game.spinCount = 198;
    game.reel = {3, 3, 3};
    for (int i = 0; i < 3; ++i) random.push(0.75);  // no reel steps

    tick();
    EXPECT_EQ(game.ballsInHand, 50);
    EXPECT_EQ(game.bestBalls, 50) << "the best count takes the payout at once";
    EXPECT_EQ(game.shownBalls, 31);
    for (Number shown = 32; shown <= 50; ++shown) {
        tick();
        EXPECT_EQ(game.shownBalls, shown);
        EXPECT_EQ(label2(), "持ち球 " + std::to_string(shown));
    }
    tick(3);
    EXPECT_EQ(game.shownBalls, 50);
}

struct WalkCase {
    const char* name;
    Number inHand, shown;
    int ticksToEnd;  // 0: the game goes on
};
ZK_PRINTS_AS_NAME(WalkCase)

class CounterWalk : public Game, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(CounterWalk, EndsWhenShownCountStepsToZero) {
    const WalkCase& c = GetParam();
    start();
    tick();  // bestBalls 30
    game.ballsInHand = c.inHand;
    game.shownBalls = c.shown;
    const int limit = c.ticksToEnd ? c.ticksToEnd : 40;
    for (int t = 1; t <= limit; ++t) {
        tick();
        if (t < c.ticksToEnd || c.ticksToEnd == 0) {
            ASSERT_EQ(boxes, 0) << "tick " << t;
            ASSERT_EQ(game.started, 1);
        }
    }
    if (c.ticksToEnd == 0) {
        EXPECT_EQ(game.shownBalls, c.inHand);
        return;
    }
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(box->prompt, "SCORE 30");
    EXPECT_EQ(box->title, "GAME OVER");
    EXPECT_EQ(box->behind.label2.str(), "持ち球 0");
    EXPECT_FALSE(box->behind.title.visible) << "the box shows over the playfield";
    EXPECT_EQ(interval(), 0);
    EXPECT_TRUE(ui().title.visible);
    EXPECT_EQ(game.started, 0);
    EXPECT_EQ(game.ballsInHand, 30);
    EXPECT_EQ(game.shownBalls, 30);
    EXPECT_EQ(game.bestBalls, 0);
    EXPECT_EQ(label2(), "持ち球 0") << "the reset does not write the labels";
}

INSTANTIATE_TEST_SUITE_P(Game, CounterWalk,
                         ::testing::Values(WalkCase{"ZeroShownThree", 0, 3, 3},
                                           WalkCase{"ZeroShownOne", 0, 1, 1},
                                           WalkCase{"BelowZeroShownTwo", -4, 2, 2},
                                           WalkCase{"OneShownThree", 1, 3, 0},
                                           WalkCase{"ShownBelowRealCount", 5, 2, 0}),
                         CaseName{});

TEST_F(Game, PayoutBeforeShownCountReachesZeroKeepsTheGameGoing) {
    start();
    tick();
    game.ballsInHand = 0;
    game.shownBalls = 2;
    gateArrivesAt(0, 150);
    fallInto(0, 155, 200);  // pays 2 in this tick
    tick();
    EXPECT_EQ(game.ballsInHand, 2);
    EXPECT_EQ(game.shownBalls, 2);
    tick(5);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(game.started, 1);
}

TEST_F(Game, ScoreIsTheBestCountOfTheGame) {
    start();
    tick();
    game.ballsInHand = 57;
    tick();
    game.ballsInHand = 0;
    game.shownBalls = 1;
    tick();
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(box->prompt, "SCORE 57");
}

TEST_F(Game, ResetAtGameOverKeepsChargeAndHeldKey) {
    start();
    tick();
    game.reel = {7, 9, 1};
    game.spinning = 1;
    game.spinCount = 60;
    keyDown();  // held through the end
    tick(2);
    game.ballsInHand = 0;
    game.shownBalls = 1;
    tick();
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(game.ballHeld[0], 1);
    EXPECT_EQ(game.ballCharge[0], 3);
    EXPECT_EQ(game.spinning, 0) << "a spin running at the end is lost";
    EXPECT_EQ(game.spinCount, 0);
    EXPECT_EQ(game.reel, (std::array<Number, 3>{1, 3, 5}));
    EXPECT_EQ(wings(), PictureId::start_open);

    // The next game: a fresh press cannot restart the held ball's charge,
    // and every tick adds to it until it is launched.
    start();
    keyDown();
    EXPECT_EQ(game.ballCharge[0], 3);
    tick(4);
    EXPECT_EQ(game.ballCharge[0], 7);
    keyUp();
    EXPECT_EQ(game.ballHeld[0], 0);
    EXPECT_EQ(game.ballMode[0], Launching);
}

// Balls still in the air when the game ends all come down: the reset parks
// each one whatever its flight, drift and steps included, so nothing of the
// old game moves on in the next.
TEST_F(Game, ResetAtGameOverParksEveryBallInFlight) {
    start();
    tick();
    const Number modes[kBalls] = {Launching, LeftRail, TopRail, RightRail, Falling};
    for (int b = 0; b < kBalls; ++b) {
        game.ballMode[b] = modes[b];
        game.ballX[b] = 100 + 20 * b;
        game.ballY[b] = 40;
        game.ballVX[b] = b == 4 ? 2 : 15;  // ball 4 drifts right as it falls
        game.ballVY[b] = b == 4 ? 15 : -15;
    }
    game.nextBall = 3;
    game.ballsInHand = 0;
    game.shownBalls = 1;
    tick();
    ASSERT_EQ(boxes, 1);
    for (int b = 0; b < kBalls; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(game.ballMode[b], Ready);
        EXPECT_EQ(game.ballX[b], 5);
        EXPECT_EQ(game.ballY[b], 500);
        EXPECT_EQ(game.ballVX[b], 0);
        EXPECT_EQ(game.ballVY[b], 0);
        EXPECT_EQ(game.ballSpeed[b], 15);
    }
    EXPECT_EQ(game.nextBall, 0);
    // The next game's first tick finds them all parked out of sight.
    start();
    tick();
    for (int b = 0; b < kBalls; ++b) EXPECT_EQ(sprite(ball(b)), (Point{5, 500})) << b;
}

// Every reset draws a fresh seed, so no two games replay the same numbers.
TEST_F(Game, EveryResetReseedsTheRandomSource) {
    EXPECT_EQ(random.reseeds(), 1) << "the load event's reset";
    start();
    tick();
    game.ballsInHand = 0;
    game.shownBalls = 1;
    tick();
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(random.reseeds(), 2) << "the reset at game over";
}

// ---------------------------------------------------------------------------
// Reels

struct SpinCase {
    const char* name;
    std::array<Number, 3> from;
    double draw;
    std::array<Number, 3> stop;
    Number payout;
};
ZK_PRINTS_AS_NAME(SpinCase)

class WholeSpin : public Game, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(WholeSpin, StopsAfterSixtySevenTicks) {
    const SpinCase& c = GetParam();
    start();
    tick();
    game.reel = c.from;
    game.spinning = 1;  // as if caught in the START pocket of the next tick
    game.spinCount = 0;
    for (int i = 0; i < 3 * 67; ++i) random.push(c.draw);
    random.clearDraws();
    const Number inHand = game.ballsInHand;

    tick(66);
    EXPECT_EQ(game.spinning, 1);
    EXPECT_EQ(game.spinCount, 198);
    EXPECT_EQ(wings(), PictureId::start_closed);
    EXPECT_EQ(game.ballsInHand, inHand);
    tick();
    EXPECT_EQ(game.spinning, 0);
    EXPECT_EQ(game.spinCount, 0);
    EXPECT_EQ(wings(), PictureId::start_open);
    EXPECT_EQ(game.reel, c.stop);
    EXPECT_EQ(label1(), std::to_string(100 * c.stop[0] + 10 * c.stop[1] + c.stop[2]));
    EXPECT_EQ(game.ballsInHand, inHand + c.payout);
    EXPECT_EQ(random.draws().size(), 3u * 67u);
    tick();
    EXPECT_EQ(random.draws().size(), 3u * 67u) << "no draws once the spin is over";
}

INSTANTIATE_TEST_SUITE_P(
    Game, WholeSpin,
    ::testing::Values(SpinCase{"AlwaysStepFrom135", {1, 3, 5}, 0.25, {5, 7, 9}, 0},
                      SpinCase{"AlwaysStepFrom999", {9, 9, 9}, 0.25, {3, 3, 3}, 20},
                      SpinCase{"NeverStepFrom333", {3, 3, 3}, 0.5, {3, 3, 3}, 20},
                      SpinCase{"NeverStepFrom777", {7, 7, 7}, 0.75, {7, 7, 7}, 50},
                      SpinCase{"NeverStepFrom135", {1, 3, 5}, 0.75, {1, 3, 5}, 0},
                      SpinCase{"NeverStepFrom779", {7, 7, 9}, 0.75, {7, 7, 9}, 0},
                      SpinCase{"NeverStepFrom977", {9, 7, 7}, 0.75, {9, 7, 7}, 0}),
    CaseName{});

struct StepCase {
    const char* name;
    Number from;
    double draw;
    Number to;
};
ZK_PRINTS_AS_NAME(StepCase)

class ReelStep : public Game, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ReelStep, PlusTwoBelowHalfWrappingAtTen) {
    const StepCase& c = GetParam();
    start();
    game.reel = {c.from, 3, 3};
    game.spinning = 1;
    game.spinCount = 0;
    random.push(c.draw);
    random.push(0.75);
    random.push(0.75);
    tick();
    EXPECT_EQ(game.reel[0], c.to);
    EXPECT_EQ(label1(), std::to_string(c.to) + "33");
}

INSTANTIATE_TEST_SUITE_P(Game, ReelStep,
                         ::testing::Values(StepCase{"NineWrapsToOne", 9, 0.25, 1},
                                           StepCase{"SevenToNine", 7, 0.0, 9},
                                           StepCase{"JustBelowHalfSteps", 1, 0.49999999999999994, 3},
                                           StepCase{"HalfStays", 1, 0.5, 1},
                                           StepCase{"NearlyOneStays", 9, 0.9999999999999999, 9}),
                         CaseName{});

TEST_F(Game, Label1IsWrittenEveryTickFromTheDigits) {
    start();
    game.reel = {9, 1, 7};
    platform.Caption(LabelId::Label1, "stale");
    tick();
    EXPECT_EQ(label1(), "917");
    EXPECT_TRUE(random.draws().empty());
}

// ---------------------------------------------------------------------------
// The random source of real play

// A draw is the top 53 bits of the generator's 64 as a fraction: 0 and
// 1 - 2^-53 are the ends, and the top bit alone is exactly one half.
// ---------------------------------------------------------------------------
// The title panel, as every reset draws it

TEST_F(Game, TitleIsFiveLinesPrintedOnABlackPanelCoveringTheField) {
    const std::vector<TitleLine> expected{
        {8, 33, 40, true, true, {192, 64, 0}, "ゾルカミナン"},
        {5, 30, 40, true, true, {255, 128, 0}, "ゾルカミナン"},
        {100, 150, 15, false, false, {255, 255, 255}, "｢↓｣･･･SHOT"},
        {70, 200, 15, false, false, {255, 255, 255}, "push any key to start"},
        {10, 250, 14, false, false, {255, 255, 255}, "© 2026 ゾルカミナン製作チーム"},
    };
    const TitleView& title = ui().title;
    EXPECT_EQ(title.lines, expected);
    EXPECT_EQ(title.back, (Rgb{0, 0, 0}));
    EXPECT_EQ((Point{title.left, title.top}), (Point{-1, -1}));
    EXPECT_EQ((Point{title.width, title.height}), (Point{510, 360}));

    // Drawn again at game over, the panel is the same: nothing piles up.
    start();
    game.ballsInHand = 0;
    game.shownBalls = 1;
    tick();
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(ui().title.lines, expected);
}

TEST(ClockRandom, DrawIsTheTop53BitsAsAFraction) {
    const struct {
        std::uint64_t bits;
        double r;
    } cases[] = {
        {0, 0.0},
        {(std::uint64_t{1} << 11) - 1, 0.0},  // the low 11 bits do not count
        {std::uint64_t{1} << 11, 0x1.0p-53},
        {std::uint64_t{1} << 63, 0.5},
        {~std::uint64_t{0}, 1.0 - 0x1.0p-53},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockRandom::unitInterval(c.bits), c.r) << c.bits;
}

TEST(ClockRandom, DrawsSpreadOverTheWholeUnitInterval) {
    ClockRandom random;
    bool lowerHalf = false;
    bool upperHalf = false;
    for (int i = 0; i < 1000; ++i) {
        const double r = random.Rnd();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        (r < 0.5 ? lowerHalf : upperHalf) = true;
    }
    EXPECT_TRUE(lowerHalf);
    EXPECT_TRUE(upperHalf);
}

// Two launches of the game, or two games in one, never replay each other's
// numbers.
TEST(ClockRandom, EachSeedingGivesANewSequence) {
    const auto draws = [](ClockRandom& random) {
        std::vector<double> out(8);
        for (double& r : out) r = random.Rnd();
        return out;
    };
    ClockRandom first;
    const std::vector<double> firstDraws = draws(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ClockRandom second;
    EXPECT_NE(draws(second), firstDraws);
    first.Randomize();
    EXPECT_NE(draws(first), firstDraws);
}

}  // namespace
}  // namespace zk
