#include "tests/fuzz/checked_game.h"

#include "game/state_members.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <utility>

namespace zk::robust {

namespace {

// The checks keep their own copy of the numbers they expect rather than
// reading the game's, so a changed number in the game breaks a rule here.
constexpr Number kParked = 500;  // the row of a ball that a pocket took
constexpr std::array<Number, kGates> kRows{200, 125, 90};

std::string num(Number n) { return std::to_string(n); }

std::string nums(std::span<const Number> values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        s += num(values[i]);
    }
    return s + ']';
}

std::string show(std::span<const Number> values, bool isArray) {
    return isArray ? nums(values) : num(values[0]);
}

// The first member in which the two states differ, described; empty if
// they are equal.
std::string difference(const GameState& want, const GameState& got) {
    for (const StateMember& m : kStateMembers) {
        const auto w = m.values(want);
        const auto g = m.values(got);
        if (!std::equal(w.begin(), w.end(), g.begin(), g.end())) {
            return std::string(m.name) + " is " + show(g, m.isArray()) + ", not " + show(w, m.isArray());
        }
    }
    return {};
}

bool isBit(Number n) { return n == 0 || n == 1; }
bool isOddDigit(Number n) { return n == 1 || n == 3 || n == 5 || n == 7 || n == 9; }
Number sign(Number n) { return (n > 0) - (n < 0); }

}  // namespace

double QueueRandom::Rnd() {
    double r;
    if (head_ < queue_.size()) {
        r = queue_[head_++];
        if (head_ == queue_.size()) {
            queue_.clear();
            head_ = 0;
        }
    } else {
        // splitmix64: cheap, and the same numbers on every machine.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        r = static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    if (log) log->push_back(r);
    return r;
}

// ---- the game under watch ----

CheckedGame::CheckedGame() : game_(ui_, random_) {
    game_.Form_Load();
    takeMessageBox();
    const GameState& s = game_;
    if (s.started != 0 || s.ballsInHand != 30 || s.shownBalls != 30 || s.bestBalls != 0) {
        fail("the load leaves started " + num(s.started) + ", counts " + num(s.ballsInHand) + "/" +
             num(s.shownBalls) + "/" + num(s.bestBalls) + " instead of 0 and 30/30/0");
    }
    if (!ui_.frame().title.visible || ui_.scene().interval != 0) {
        fail("the load starts without the title panel, or with the timer running");
    }
    if (box_) fail("the load asks for a message box");
    checkAlways(s);
}

void CheckedGame::fail(std::string what) {
    if (!violation_.empty()) return;
    violation_ = "event " + num(static_cast<Number>(events_)) + " (" + event_ + "): " + std::move(what);
}

void CheckedGame::takeMessageBox() { box_ = ui_.takeMessageBox(); }

void CheckedGame::keyDown(std::int16_t code, std::int16_t shift, const Tamper& tamper) {
    if (!ok()) return;
    ++events_;
    event_ = "keydown " + num(code);
    const GameState before = game_;
    std::int16_t key = code;
    game_.Form_KeyDown(key, shift);
    if (tamper) tamper(game_, ui_);
    takeMessageBox();
    checkBallsUnseen();
    if (box_) fail("a key asks for a message box");
    checkKeyDown(before, code, key);
    checkAlways(game_);
}

void CheckedGame::keyUp(std::int16_t code, std::int16_t shift, const Tamper& tamper) {
    if (!ok()) return;
    ++events_;
    event_ = "keyup " + num(code);
    const GameState before = game_;
    std::int16_t key = code;
    game_.Form_KeyUp(key, shift);
    if (tamper) tamper(game_, ui_);
    takeMessageBox();
    checkBallsUnseen();
    if (box_) fail("a key asks for a message box");
    checkKeyUp(before, code, key);
    checkAlways(game_);
}

bool CheckedGame::tick(const Tamper& tamper) {
    if (!ok() || ui_.scene().interval == 0) return false;
    ++events_;
    ++counts_.ticks;
    event_.assign("tick");
    const GameState before = game_;
    game_.Timer1_Timer();
    if (tamper) tamper(game_, ui_);
    takeMessageBox();
    checkBallsUnseen();
    checkTick(before);
    checkAlways(game_);
    return true;
}

// The window draws after each event, so no ball sprite may stand at a point
// where no ball is ever seen once an event is over.
void CheckedGame::checkBallsUnseen() {
    for (int b = 0; b < kBalls; ++b) {
        const SpriteView& sprite = ui_.frame().sprite(ball(b));
        const Place p{sprite.left, sprite.top};
        if (std::find(kUnseenBallPoints.begin(), kUnseenBallPoints.end(), p) != kUnseenBallPoints.end()) {
            fail("ball(" + num(b) + ") shown at (" + num(p.left) + ", " + num(p.top) +
                 "), a point where no ball may be seen");
        }
    }
}

// What holds between any two events.
void CheckedGame::checkAlways(const GameState& s) {
    if (s.nextBall < 0 || s.nextBall >= kBalls) fail("nextBall is " + num(s.nextBall));
    if (!isBit(s.started)) fail("started is " + num(s.started));
    if (!isBit(s.spinning)) fail("spinning is " + num(s.spinning));
    for (int b = 0; b < kBalls; ++b) {
        if (!isBit(s.ballHeld[b])) fail("ballHeld is " + nums(s.ballHeld));
        if (s.ballCharge[b] < 0) fail("ballCharge is " + nums(s.ballCharge));
        if (s.ballSpeed[b] != 15) fail("ballSpeed is " + nums(s.ballSpeed));
        if (s.ballMode[b] < Launching || s.ballMode[b] > Ready) fail("ballMode is " + nums(s.ballMode));
    }
    for (int i = 0; i < kGates; ++i) {
        if (s.gateY[i] != kRows[i]) fail("gateY is " + nums(s.gateY));
        if (std::abs(s.gateDX[i]) != i + 1) fail("gateDX is " + nums(s.gateDX));
    }
    if (std::abs(s.startDX) != 2) fail("startDX is " + num(s.startDX));
    for (int j = 0; j < kReels; ++j) {
        if (!isOddDigit(s.reel[j])) fail("reel is " + nums(s.reel));
    }
    if (s.spinCount % 3 != 0) fail("spinCount is " + num(s.spinCount) + ", not a multiple of 3");
    if (s.spinning == 0 && s.spinCount != 0) fail("spinCount is " + num(s.spinCount) + " with no spin running");
    if (s.shownBalls < 1) fail("shownBalls is " + num(s.shownBalls) + " between events");
    if (s.ballsInHand != expectedBalls_) {
        fail("ballsInHand is " + num(s.ballsInHand) + " where the account of launches, captures and payouts gives " +
             num(expectedBalls_));
    }
}

// Key-down: the first key of a game only starts it; later, the Down arrow
// may begin the charge of the ball of the turn. Nothing else changes.
void CheckedGame::checkKeyDown(const GameState& before, std::int16_t code, std::int16_t codeAfter) {
    GameState want = before;
    if (before.started == 0) {
        want.started = 1;
        if (codeAfter != 0) fail("the key that starts a game is not consumed (KeyCode " + num(codeAfter) + ")");
        if (ui_.frame().title.visible) fail("the title panel still shows after the key that starts a game");
        if (ui_.scene().interval != 1) fail("the timer interval is " + num(ui_.scene().interval) + " after the start");
    } else if (codeAfter != code) {
        fail("a key-down in play changed KeyCode to " + num(codeAfter));
    }
    const Number b = before.nextBall;
    const GameState& got = game_;
    if (got.ballHeld[b] != before.ballHeld[b]) {
        if (code != kDownArrowKey || before.started == 0 || before.ballHeld[b] != 0 || got.ballHeld[b] != 1) {
            fail("ballHeld of ball " + num(b) + " went " + num(before.ballHeld[b]) + " -> " + num(got.ballHeld[b]));
        }
        want.ballHeld[b] = 1;
        want.ballCharge[b] = 0;  // a fresh charge starts from nothing
    }
    if (auto d = difference(want, got); !d.empty()) fail(d);
}

// Key-up: a launch of the ball of the turn, or nothing at all.
void CheckedGame::checkKeyUp(const GameState& before, std::int16_t code, std::int16_t codeAfter) {
    if (codeAfter != code) fail("a key-up changed KeyCode to " + num(codeAfter));
    const Number b = before.nextBall;
    const GameState& got = game_;
    GameState want = before;
    if (before.ballMode[b] == Ready && got.ballMode[b] == Launching) {
        if (code != kDownArrowKey) fail("key " + num(code) + " launched ball " + num(b));
        ++counts_.launches;
        --expectedBalls_;
        want.ballX[b] = 5;
        want.ballY[b] = 240;
        want.ballMode[b] = Launching;
        want.ballHeld[b] = 0;
        want.ballsInHand = before.ballsInHand - 1;
        want.nextBall = (b + 1) % kBalls;
    }
    if (auto d = difference(want, got); !d.empty()) fail(d);
}

void CheckedGame::checkTick(const GameState& before) {
    const GameState& s = game_;
    // The charge grows while the key is held, whatever else the tick does;
    // only the keys hold and release.
    for (int b = 0; b < kBalls; ++b) {
        if (s.ballHeld[b] != before.ballHeld[b]) fail("a tick changed ballHeld to " + nums(s.ballHeld));
        if (s.ballCharge[b] != before.ballCharge[b] + before.ballHeld[b]) {
            fail("ballCharge went " + nums(before.ballCharge) + " -> " + nums(s.ballCharge) + " with ballHeld " +
                 nums(before.ballHeld));
        }
    }
    if (box_) {
        checkGameOver(before);
    } else {
        checkPlayTick(before);
    }
}

// The game-over tick: the box with the score, then the reset, with the
// timer stopped and the title panel showing.
void CheckedGame::checkGameOver(const GameState& before) {
    ++counts_.gameOvers;
    const GameState& s = game_;
    const Frame& ui = ui_.frame();
    // The game ends only when the shown count steps from 1 to 0, which needs
    // a real count of 0 or less; payouts never make that happen.
    if (before.shownBalls != 1 || before.ballsInHand > 0) {
        fail("game over from the counts " + num(before.ballsInHand) + "/" + num(before.shownBalls));
    }
    const ShortText score = ShortText("SCORE").append(spacedNumberText(before.bestBalls));
    if (box_->prompt != score.view() || box_->title != "GAME OVER") {
        fail("the game-over box reads '" + box_->prompt + "' / '" + box_->title + "', not '" + score.str() +
             "' / 'GAME OVER'");
    }
    // Label1 was written before the reset, from the digits the game ended
    // with, which the reset has since put back to 1, 3, 5.
    const std::string label1 = ui.label1.str();
    if (label1.size() != 3 || !std::all_of(label1.begin(), label1.end(), [](char c) { return isOddDigit(c - '0'); })) {
        fail("Label1 reads '" + label1 + "' at game over, not three odd digits");
    }
    const ShortText zero = ShortText("持ち球").append(spacedNumberText(0));
    // The box shows over the playfield as the tick left it, the counter at 0.
    if (box_->behind.label2 != zero) fail("Label2 reads '" + box_->behind.label2.str() + "' under the game-over box");
    if (box_->behind.title.visible) fail("the title panel covers the playfield under the game-over box");

    if (s.started != 0 || s.ballsInHand != 30 || s.shownBalls != 30 || s.bestBalls != 0) {
        fail("game over leaves started " + num(s.started) + " and counts " + num(s.ballsInHand) + "/" +
             num(s.shownBalls) + "/" + num(s.bestBalls) + ", not the reset 0 and 30/30/0");
    }
    if (ui_.scene().interval != 0) fail("game over leaves the timer running");
    if (!ui.title.visible) fail("game over leaves the title panel hidden");
    // The rest of the reset; the charge and hold belong to the hand.
    GameState want = s;
    for (int b = 0; b < kBalls; ++b) {
        want.ballX[b] = 5;
        want.ballY[b] = kParked;
        want.ballVX[b] = 0;
        want.ballVY[b] = 0;
        want.ballMode[b] = Ready;
    }
    want.nextBall = 0;
    want.gateX = {70, 250, 152};
    want.gateDX = {1, -2, 3};
    want.startX = 70;
    want.startDX = 2;
    want.spinning = 0;
    want.reel = {1, 3, 5};
    want.spinCount = 0;
    if (auto d = difference(want, s); !d.empty()) fail("after game over " + d);
    if (ui.sprite(star(0)).picture != PictureId::start_open) fail("game over leaves the START wings closed");
    expectedBalls_ = 30;
    spinTicks_ = 0;
}

void CheckedGame::checkPlayTick(const GameState& before) {
    const GameState& s = game_;
    const Frame& ui = ui_.frame();
    if (s.started != 1 || ui_.scene().interval != 1 || ui.title.visible) {
        fail("a tick in play leaves started " + num(s.started) + ", timer " + num(ui_.scene().interval) +
             (ui.title.visible ? ", title showing" : ", title hidden"));
    }

    // Pockets step by their own speed every tick, START by 2.
    for (int i = 0; i < kGates; ++i) {
        if (std::abs(s.gateX[i] - before.gateX[i]) != i + 1) {
            fail("pocket " + num(i) + " went " + num(before.gateX[i]) + " -> " + num(s.gateX[i]));
        }
    }
    if (std::abs(s.startX - before.startX) != 2) fail("the START pocket went " + num(before.startX) + " -> " + num(s.startX));

    // Every ball sprite stands where its ball does; a ball a pocket took
    // this tick shows where it was caught, its left edge kept.
    int caught = 0;
    for (int b = 0; b < kBalls; ++b) {
        const SpriteView& p = ui.sprite(ball(b));
        const bool parked = before.ballY[b] != kParked && s.ballY[b] == kParked;
        if (p.left != s.ballX[b] || (!parked && p.top != s.ballY[b])) {
            fail("ball(" + num(b) + ") shown at (" + num(p.left) + ", " + num(p.top) + ") while at (" +
                 num(s.ballX[b]) + ", " + num(s.ballY[b]) + ")");
        }
        if (parked) {
            ++caught;
            if (s.ballMode[b] != Ready || s.ballVX[b] != 0 || s.ballVY[b] != 0) {
                fail("ball " + num(b) + " parked at row 500 in mode " + num(s.ballMode[b]) + " with steps " +
                     num(s.ballVX[b]) + ", " + num(s.ballVY[b]));
            }
        }
    }

    // The spin: 3 reel steps a tick, 67 ticks from the capture to the stop.
    const bool spinStarted = before.spinning == 0 && s.spinning == 1;
    const bool spinStopped = before.spinning == 1 && s.spinning == 0;
    Number payout = 0;
    if (spinStarted) {
        ++counts_.spins;
        spinTicks_ = 1;
        if (caught == 0) fail("a spin started with no ball caught");
    } else if (s.spinning == 1) {
        ++spinTicks_;
    }
    if (s.spinning == 1 && s.spinCount != 3 * spinTicks_) {
        fail("spinCount is " + num(s.spinCount) + " in tick " + num(spinTicks_) + " of the spin");
    }
    if (spinStopped) {
        if (spinTicks_ + 1 != 67) fail("a spin stopped after " + num(spinTicks_ + 1) + " ticks");
        spinTicks_ = 0;
        if (s.reel[0] == s.reel[1] && s.reel[1] == s.reel[2]) {
            payout = s.reel[0] == 7 ? 50 : 20;
            ++counts_.payouts;
        }
    }
    const PictureId wings = s.spinning == 1 ? PictureId::start_closed : PictureId::start_open;
    if (ui.sprite(star(0)).picture != wings) fail(s.spinning == 1 ? "the START wings are open in a spin" : "the START wings are closed with no spin");

    // The account: 2 for each ball an IN pocket took (every ball parked
    // but the one that started a spin), and the payout of a stop.
    const Number inCaught = caught - (spinStarted ? 1 : 0);
    counts_.inCaptures += static_cast<std::uint64_t>(inCaught);
    expectedBalls_ += 2 * inCaught + payout;
    if (s.ballsInHand != expectedBalls_) {
        fail("ballsInHand went " + num(before.ballsInHand) + " -> " + num(s.ballsInHand) + " with " + num(inCaught) +
             " IN captures and a payout of " + num(payout) + ": the account gives " + num(expectedBalls_));
    }

    // The shown count walks one step towards the real one.
    const Number wantShown = before.shownBalls + sign(s.ballsInHand - before.shownBalls);
    if (s.shownBalls != wantShown) {
        fail("shownBalls went " + num(before.shownBalls) + " -> " + num(s.shownBalls) + " with ballsInHand " +
             num(s.ballsInHand));
    }
    if (s.bestBalls != std::max(before.bestBalls, s.ballsInHand)) {
        fail("bestBalls is " + num(s.bestBalls) + " after " + num(before.bestBalls) + " with ballsInHand " + num(s.ballsInHand));
    }

    // The labels show the state.
    const ShortText label1 = plainNumberText(100 * s.reel[0] + 10 * s.reel[1] + s.reel[2]);
    if (ui.label1 != label1) fail("Label1 reads '" + ui.label1.str() + "' with reels " + nums(s.reel));
    const ShortText label2 = ShortText("持ち球").append(spacedNumberText(s.shownBalls));
    if (ui.label2 != label2) fail("Label2 reads '" + ui.label2.str() + "' with shownBalls " + num(s.shownBalls));
}

}  // namespace zk::robust
