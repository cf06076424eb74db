// The watch over the game must see every fault it is meant to see, and see
// none in a game that keeps the rules: each fault case plays a real game to
// a moment, lets the handler run, then spoils one thing it did the way a
// faulty handler would, and expects the checks to name it. The seeds must
// reach what they are named for, and their simulator scripts must replay
// the same run.
#include "tests/fuzz/checked_game.h"
#include "tests/fuzz/event_script.h"
#include "tools/sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zk::robust {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = ScriptEvent::Kind;

// Reads a corpus seed as raw bytes. A missing file is recorded as a test failure, and the caller
// still gets whatever was read.
Bytes seed(const std::string& name) {
    std::ifstream in(std::string(ZK_FUZZ_CORPUS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "no seed " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the byte form ----

struct ReadCase {
    // A label for SCOPED_TRACE, the script bytes, and the events the reader must yield from them,
    // in order.
    const char* name;
    Bytes bytes;
    std::vector<ScriptEvent> want;
};

// These build expected events in the field order kind, count, code, shift, number. A tick run sets
// only its count, a key only its code and shift bits, and a draw its copies and its value.
ScriptEvent ticks(std::uint32_t n) { return {Kind::Ticks, n, 0, 0, 0}; }
ScriptEvent down(std::int16_t code, std::int16_t shift = 0) { return {Kind::KeyDown, 0, code, shift, 0}; }
ScriptEvent up(std::int16_t code, std::int16_t shift = 0) { return {Kind::KeyUp, 0, code, shift, 0}; }
ScriptEvent rnd(double r, std::uint32_t copies) { return {Kind::Random, copies, 0, 0, r}; }

// Covers each opcode band at both ends. 0x00–0x3F give 1 to 64 ticks, and 0x40–0x7F give 8 to 512
// in steps of 8. 0x80–0xBF press or release the Down arrow (40), with the low three bits as shift.
// 0xC0–0xDF carry a two-byte little-endian code, and 0xE0–0xFF queue a number with 1 to 32 copies.
TEST(ScriptReader, ReadsEveryOpcodeRange) {
    // This is what the operand 0xFFFF reads as, in place of 65535/65536, so a queued draw stays
    // below 1.
    const double belowOne = std::nextafter(1.0, 0.0);
    const std::vector<ReadCase> cases = {
        {"shortest tick run", {0x00}, {ticks(1)}},
        {"longest short run", {0x3F}, {ticks(64)}},
        {"shortest long run", {0x40}, {ticks(8)}},
        {"longest long run", {0x7F}, {ticks(512)}},
        {"Down arrow pressed", {0x80}, {down(40)}},
        {"Down arrow pressed with Shift bits", {0x9F}, {down(40, 7)}},
        {"Down arrow released", {0xA0}, {up(40)}},
        {"Down arrow released with Ctrl", {0xA2}, {up(40, 2)}},
        {"letter A pressed with Alt", {0xC4, 0x41, 0x00}, {down(65, 4)}},
        {"code -1 released", {0xD0, 0xFF, 0xFF}, {up(-1)}},
        {"lowest code pressed", {0xC0, 0x00, 0x80}, {down(-32768)}},
        {"high operand byte missing", {0xC0, 0x41}, {down(65)}},
        {"both operand bytes missing", {0xD0}, {up(0)}},
        {"one half", {0xE0, 0x00, 0x80}, {rnd(0.5, 1)}},
        {"smallest step, four copies", {0xE3, 0x01, 0x00}, {rnd(1.0 / 65536, 4)}},
        {"largest number below 1, 32 copies", {0xFF, 0xFF, 0xFF}, {rnd(belowOne, 32)}},
        {"zero from missing operands", {0xE0}, {rnd(0, 1)}},
        {"a shot", {0x80, 0x05, 0xA0, 0x17}, {down(40), ticks(6), up(40), ticks(24)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptReader reader(c.bytes);
        std::vector<ScriptEvent> got;
        // Drains the reader, because next returns false only when no opcode byte is left. A
        // truncated operand therefore still yields its event, with zeros for the missing bytes, as
        // the "missing" cases expect.
        for (ScriptEvent e; reader.next(e);) got.push_back(e);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.want[i].kind) << "event " << i;
            EXPECT_EQ(got[i].count, c.want[i].count) << "event " << i;
            EXPECT_EQ(got[i].code, c.want[i].code) << "event " << i;
            EXPECT_EQ(got[i].shift, c.want[i].shift) << "event " << i;
            // The exact comparison holds because every value is a multiple of 1/65536 or the one
            // fixed value below 1, and each is exact in a double.
            EXPECT_EQ(got[i].number, c.want[i].number) << "event " << i;
        }
    }
}

// ---- the seeds ----

TEST(Seeds, ReachWhatTheyAreNamedFor) {
    struct Case {
        const char* file;
        // A pointer to the PlayCounts counter this seed must raise above zero. spin_777 is listed
        // twice, so one seed is checked for both a spin and a payout.
        std::uint64_t PlayCounts::*reached;
        const char* what;
    };
    const Case cases[] = {
        {"launch", &PlayCounts::launches, "a launch"},
        {"in_capture", &PlayCounts::inCaptures, "an IN capture"},
        {"spin_777", &PlayCounts::spins, "a spin"},
        {"spin_777", &PlayCounts::payouts, "a payout"},
        {"game_over", &PlayCounts::gameOvers, "a game over"},
        {"keys", &PlayCounts::launches, "a launch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CheckedGame game;
        playScript(seed(c.file), game);
        // Each seed must also play through without breaking a rule before its counter is judged.
        EXPECT_TRUE(game.ok()) << game.violation();
        EXPECT_GT(game.counts().*c.reached, 0u) << c.file << " reaches no " << c.what;
    }
}

TEST(Seeds, SevensPayFiftyAndTheNextGameStartsAfresh) {
    CheckedGame spin;
    playScript(seed("spin_777"), spin);
    // The expected 79 is the starting 30, less one launched ball, plus a payout of 50.
    EXPECT_EQ(spin.state().reel, (std::array<Number, 3>{7, 7, 7}));
    EXPECT_EQ(spin.state().ballsInHand, 30 - 1 + 50);

    // Released on the title panel, the Down arrow launched ball 0 before the
    // space bar started the second game.
    CheckedGame over;
    playScript(seed("game_over"), over);
    EXPECT_EQ(over.counts().gameOvers, 1u);
    // These 31 launches span both games, and the second game's one launch leaves it 29 of its 30
    // balls.
    EXPECT_EQ(over.counts().launches, 31u);
    EXPECT_EQ(over.state().started, 1);
    EXPECT_EQ(over.state().ballsInHand, 29);
}

// The last line of the simulator's trace, run on the seed's script, holds
// the same state the watched game ended in.
TEST(Seeds, SimulatorScriptsReplayTheSameRun) {
    // Each seed is played twice: once watched here, and once as its simulator script through
    // sim::run. The final states of the two runs must agree.
    for (const char* file : {"launch", "in_capture", "spin_777", "game_over", "keys"}) {
        SCOPED_TRACE(file);
        const Bytes bytes = seed(file);
        CheckedGame game;
        playScript(bytes, game);
        // simScript plays the bytes on its own fresh CheckedGame, so this compares two separate
        // plays of the same bytes.
        std::istringstream script(simScript(bytes, file));
        std::ostringstream trace, errors;
        ASSERT_EQ(sim::run(script, trace, errors), 0) << errors.str();
        const std::string all = trace.str();
        // The trace's final object starts at its last '{'. Fields are matched as substrings, so
        // their order and any other fields in the object do not matter.
        const std::string last = all.substr(all.rfind('{'));
        const GameState& s = game.state();
        // Formats an array as the trace writes it, comma-separated with no spaces; for example
        // {7,7,7} becomes [7,7,7].
        auto arr = [](const auto& a) {
            std::string out = "[";
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (i) out += ',';
                out += std::to_string(a[i]);
            }
            out += ']';
            return out;
        };
        // The trace's n is compared with the watched game's delivered ticks, so periods with the
        // timer stopped must be absent from both.
        for (const std::string& field : {
                 "\"n\":" + std::to_string(game.counts().ticks),
                 "\"ballX\":" + arr(s.ballX),
                 "\"ballY\":" + arr(s.ballY),
                 "\"ballsInHand\":" + std::to_string(s.ballsInHand),
                 "\"reel\":" + arr(s.reel),
                 "\"bestBalls\":" + std::to_string(s.bestBalls),
             }) {
            EXPECT_NE(last.find(field), std::string::npos) << field << " not in " << last;
        }
    }
}

// simScript must write each draw as a rand line just before the event whose handler drew it, and
// fold each run of idle ticks into one "tick N" line.
TEST(Seeds, SimulatorScriptsQueueEachDrawBeforeItsEvent) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* want;
    };
    // In "one draw", the 64-tick run from 0x3F splits into 6 idle ticks, the drawing tick, then 57
    // more. In "title period", the first tick byte falls on the stopped timer and writes nothing.
    const Case cases[] = {
        // Ball 0 with charge 0 drops off on its 7th tick, drawing its drift.
        {"one draw", {0x80, 0xA0, 0xE0, 0x00, 0x80, 0x3F},
         "# one draw\nkeydown 40\nkeyup 40\ntick 6\nrand 0.5\ntick\ntick 57\n"},
        // A period on the title panel is no tick.
        {"title period", {0x00, 0x80, 0x00}, "# title period\nkeydown 40\ntick 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(simScript(c.bytes, c.name), c.want);
    }
}

// ---- faults the checks must see ----

enum class Step { KeyDown, KeyUp, Tick, TickToGameOver };

// The setup bytes bring a real game to a moment, and step delivers one event there (code is used
// by key steps only). The tamper then spoils its result, and expect is a substring the violation
// must contain.
struct FaultCase {
    const char* name;
    Bytes setup;  // played first; breaks no rule
    Step step;
    std::int16_t code;
    CheckedGame::Tamper tamper;
    const char* expect;  // part of the message
};

// A tick's tamper that acts only on the game-over tick.
CheckedGame::Tamper atGameOver(CheckedGame::Tamper t) {
    // The wrapped tamper runs only when the scene holds a message box request after the tick.
    // Every other tick passes untouched, so the run can reach game over.
    return [t](GameState& s, Platform& ui) {
        if (ui.scene().messageBox) t(s, ui);
    };
}

// A tick's tamper that acts only on a tick in which ball 0 was caught.
CheckedGame::Tamper atCapture(CheckedGame::Tamper t) {
    // The wrapped tamper runs only when the state has ball 0 at row 500 while its sprite's top is
    // not 500. Other ticks pass untouched, so the run can reach the catch.
    return [t](GameState& s, Platform& ui) {
        if (s.ballY[0] == 500 && ui.frame().sprite(ball(0)).top != 500) t(s, ui);
    };
}

const Bytes kTitle = {};
const Bytes kPlaying = {0x80, 0x00};              // started, one tick
// The first 0x80 starts the game, the second 0x80 begins the charge, and 0x03 is a run of 4 ticks.
const Bytes kHolding = {0x80, 0x80, 0x03};        // ball 0 charging for 4 ticks
const Bytes kLaunched = {0x80, 0xA0};             // ball 0 launched, no tick yet
const Bytes kAllFlying = {0x80, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0};  // all five launched
// Start, one tick, press, three charging ticks, then queue one draw just below 1 and release. The
// 32 ticks that follow leave a spin running.
const Bytes kSpinning = {0x80, 0x00, 0x80, 0x02, 0xE0, 0xFF, 0xFF, 0xA0, 0x1F};  // spin of a few ticks
// Opens like kSpinning but queues 0 twice and stops right after the release, so the catch still
// lies ahead when the TickToGameOver loop begins.
const Bytes kBeforeCapture = {0x80, 0x00, 0x80, 0x02, 0xE1, 0x00, 0x00, 0xA0};   // ball 0 bound for IN 0

// The game_over seed up to its 30th launch: the shown count is about to
// walk down to 0.
Bytes beforeGameOver() {
    // Drops the seed's last 7 bytes. What remains must end on 0xA0, a Down arrow release, which is
    // the 30th launch.
    Bytes b = seed("game_over");
    b.resize(b.size() - 7);
    EXPECT_EQ(b.back(), 0xA0);
    return b;
}

// Writes into the state what a launch of ball 0 does: Launching at the lane foot (5, 240), one
// ball fewer in hand, and the turn passed to ball 1. It is used to make a key other than 40 look
// as if it launched.
void launchBall0(GameState& s) {
    s.ballMode[0] = Launching;
    s.ballX[0] = 5;
    s.ballY[0] = 240;
    s.ballsInHand -= 1;
    s.nextBall = 1;
}

TEST(CheckedGame, SeesEachFault) {
    // Built once and shared by every case that plays to game over.
    const Bytes over = beforeGameOver();
    const std::vector<FaultCase> cases = {
        // The start and the charge.
        {"title stays up", kTitle, Step::KeyDown, 65, [](GameState&, Platform& ui) { ui.title().Visible(true); }, "title panel still shows"},
        {"timer not started", kTitle, Step::KeyDown, 65, [](GameState&, Platform& ui) { ui.Interval(0); }, "timer interval is 0"},
        {"start key also charges", kTitle, Step::KeyDown, 40, [](GameState& s, Platform&) { s.ballHeld[0] = 1; }, "ballHeld of ball 0"},
        {"repeat restarts the charge", kHolding, Step::KeyDown, 40, [](GameState& s, Platform&) { s.ballCharge[0] = 0; }, "ballCharge"},
        {"press takes a ball", kPlaying, Step::KeyDown, 40, [](GameState& s, Platform&) { s.ballsInHand -= 1; }, "ballsInHand"},
        // The launch.
        {"another key launches", kPlaying, Step::KeyUp, 65, [](GameState& s, Platform&) { launchBall0(s); }, "key 65 launched ball 0"},
        {"launch is free", kPlaying, Step::KeyUp, 40, [](GameState& s, Platform&) { s.ballsInHand += 1; }, "ballsInHand"},
        {"turn not passed", kPlaying, Step::KeyUp, 40, [](GameState& s, Platform&) { s.nextBall = 0; }, "nextBall"},
        {"turn runs past ball 4", kPlaying, Step::KeyUp, 40, [](GameState& s, Platform&) { s.nextBall = 5; }, "nextBall is 5"},
        {"launched from the wrong row", kPlaying, Step::KeyUp, 40, [](GameState& s, Platform&) { s.ballY[0] = 250; }, "ballY"},
        {"a launch takes two balls", kLaunched, Step::KeyUp, 40, [](GameState& s, Platform&) { s.ballsInHand -= 1; }, "ballsInHand"},
        // Ranges and fixed values.
        {"pocket row drifts", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.gateY[1] = 126; }, "gateY"},
        {"ball speed changes", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.ballSpeed[3] = 16; }, "ballSpeed"},
        {"pocket speeds up", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.gateDX[2] = -4; }, "gateDX"},
        {"pocket skips a pixel", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.gateX[0] += 1; }, "pocket 0 went"},
        {"START pocket speeds up", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.startDX = 3; }, "startDX"},
        {"even reel digit", kPlaying, Step::Tick, 0, [](GameState& s, Platform& ui) { s.reel[1] = 4; ui.Caption(LabelId::Label1, "145"); }, "reel is [1,4,5]"},
        {"spinning not a bit", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.spinning = 2; }, "spinning is 2"},
        {"started not a bit", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.started = 2; }, "started 2"},
        {"a tick lets go of the key", kHolding, Step::Tick, 0, [](GameState& s, Platform&) { s.ballHeld[0] = 0; }, "ballHeld"},
        {"negative charge", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.ballCharge[1] = -1; }, "ballCharge"},
        {"held tick not counted", kHolding, Step::Tick, 0, [](GameState& s, Platform&) { s.ballCharge[0] -= 1; }, "ballCharge"},
        // The spin.
        {"spin count off", kSpinning, Step::Tick, 0, [](GameState& s, Platform&) { s.spinCount += 3; }, "spinCount is"},
        {"spin count not a multiple of 3", kSpinning, Step::Tick, 0, [](GameState& s, Platform&) { s.spinCount += 1; }, "spinCount is"},
        {"spin count with no spin", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.spinCount = 3; }, "with no spin running"},
        {"spin ends early", kSpinning, Step::Tick, 0, [](GameState& s, Platform& ui) { s.spinning = 0; s.spinCount = 0; ui.Picture(star(0), star(1)); }, "a spin stopped after"},
        {"spin without a catch", kPlaying, Step::Tick, 0, [](GameState& s, Platform& ui) { s.spinning = 1; s.spinCount = 3; ui.Picture(star(0), star(2)); }, "no ball caught"},
        {"wings closed at rest", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Picture(star(0), star(2)); }, "wings are closed"},
        {"wings open in a spin", kSpinning, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Picture(star(0), star(1)); }, "wings are open"},
        // The account.
        {"a tick pays 1", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.ballsInHand += 1; }, "ballsInHand went 30 -> 31"},
        {"pay without a capture", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.ballsInHand += 2; }, "ballsInHand went 30 -> 32"},
        {"payout with no spin stopping", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.ballsInHand += 20; }, "ballsInHand went 30 -> 50"},
        {"capture pays nothing", kBeforeCapture, Step::TickToGameOver, 0, atCapture([](GameState& s, Platform&) { s.ballsInHand -= 2; }), "ballsInHand"},
        {"capture pays 3", kBeforeCapture, Step::TickToGameOver, 0, atCapture([](GameState& s, Platform&) { s.ballsInHand += 1; }), "ballsInHand"},
        {"caught ball keeps falling", kBeforeCapture, Step::TickToGameOver, 0, atCapture([](GameState& s, Platform&) { s.ballVY[0] = 15; }), "parked at row 500"},
        // The shown count and the labels.
        {"shown count jumps", kLaunched, Step::Tick, 0, [](GameState& s, Platform&) { s.shownBalls -= 1; }, "shownBalls went 30 -> 28"},
        {"shown count stands still", kLaunched, Step::Tick, 0, [](GameState& s, Platform&) { s.shownBalls = 30; }, "shownBalls went 30 -> 30"},
        {"best count forgotten", kPlaying, Step::Tick, 0, [](GameState& s, Platform&) { s.bestBalls = 0; }, "bestBalls"},
        {"Label1 stale", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Caption(LabelId::Label1, "999"); }, "Label1 reads '999'"},
        {"Label1 spaced", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Caption(LabelId::Label1, " 135"); }, "Label1"},
        {"Label2 a count behind", kLaunched, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Caption(LabelId::Label2, "持ち球 28"); }, "Label2"},
        {"Label2 without its space", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Caption(LabelId::Label2, "持ち球30"); }, "Label2 reads"},
        // The sprites.
        {"a ball sprite left behind", kLaunched, Step::Tick, 0, [](GameState& s, Platform&) { s.ballX[0] += 1; }, "ball(0) shown at"},
        {"a ball seen at the lane foot", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Move(ball(1), 5, 240); }, "ball(1) shown at (5, 240)"},
        {"a ball seen at the left rail entry", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Move(ball(4), 5, 65); }, "(5, 65)"},
        {"a ball seen at the top rail entry", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Move(ball(0), 65, 0); }, "(65, 0)"},
        {"a ball seen at the right rail entry", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Move(ball(3), 247, 0); }, "(247, 0)"},
        {"a ball seen there during a key event", kPlaying, Step::KeyUp, 40, [](GameState&, Platform& ui) { ui.Move(ball(0), 5, 240); }, "(5, 240)"},
        // The end of a game.
        {"game over too early", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.MsgBox("SCORE 30", "GAME OVER"); }, "game over from the counts 30/30"},
        {"timer left running", over, Step::TickToGameOver, 0, atGameOver([](GameState&, Platform& ui) { ui.Interval(1); }), "timer running"},
        {"title left hidden", over, Step::TickToGameOver, 0, atGameOver([](GameState&, Platform& ui) { ui.title().Visible(false); }), "title panel hidden"},
        {"still started", over, Step::TickToGameOver, 0, atGameOver([](GameState& s, Platform&) { s.started = 1; }), "leaves started 1"},
        {"count not reset", over, Step::TickToGameOver, 0, atGameOver([](GameState& s, Platform&) { s.ballsInHand = 0; }), "counts 0/30/0"},
        {"best count kept", over, Step::TickToGameOver, 0, atGameOver([](GameState& s, Platform&) { s.bestBalls = 30; }), "counts 30/30/30"},
        {"wrong score", over, Step::TickToGameOver, 0, atGameOver([](GameState&, Platform& ui) { ui.MsgBox("SCORE 31", "GAME OVER"); }), "box reads 'SCORE 31'"},
        {"a ball left in play", over, Step::TickToGameOver, 0, atGameOver([](GameState& s, Platform&) { s.ballY[2] = 315; }), "after game over ballY"},
        {"reels not reset", over, Step::TickToGameOver, 0, atGameOver([](GameState& s, Platform&) { s.reel = {7, 7, 7}; }), "after game over reel"},
        {"pockets not reset", over, Step::TickToGameOver, 0, atGameOver([](GameState& s, Platform&) { s.gateX[1] = 100; }), "after game over gateX"},
        {"the reset touches the charge", over, Step::TickToGameOver, 0, atGameOver([](GameState& s, Platform&) { s.ballCharge[3] += 1; }), "ballCharge"},
        {"Label1 blank at the end", over, Step::TickToGameOver, 0, atGameOver([](GameState&, Platform& ui) { ui.Caption(LabelId::Label1, ""); }), "Label1 reads '' at game over"},
        {"wings left closed", over, Step::TickToGameOver, 0, atGameOver([](GameState&, Platform& ui) { ui.Picture(star(0), star(2)); }), "wings closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedGame game;
        playScript(c.setup, game);
        // Guards the test itself: the fault must come from the tampered step, not from the setup.
        ASSERT_TRUE(game.ok()) << "the setup broke a rule itself: " << game.violation();
        switch (c.step) {
            case Step::KeyDown: game.keyDown(c.code, 0, c.tamper); break;
            case Step::KeyUp: game.keyUp(c.code, 0, c.tamper); break;
            case Step::Tick: game.tick(c.tamper); break;
            case Step::TickToGameOver:
                // Ticks until a fault shows, the timer stops (tick returns false), or 200
                // delivered ticks pass. The same tamper is offered to every tick, so the wrapped
                // ones pick their moment.
                for (int t = 0; t < 200 && game.ok() && game.tick(c.tamper);) ++t;
                break;
        }
        ASSERT_FALSE(game.ok()) << "no fault seen";
        // The expected text is only part of the message, which also names the event that broke the
        // rule.
        EXPECT_NE(game.violation().find(c.expect), std::string::npos) << game.violation();
    }
}

// Things that look odd but keep the rules: the checks must let them pass.
TEST(CheckedGame, LetsTheRulesPass) {
    // There is no expected text here, since every case must leave the game without a broken rule.
    struct Case {
        const char* name;
        Bytes setup;
        Step step;
        std::int16_t code;
        CheckedGame::Tamper tamper;
    };
    const std::vector<Case> cases = {
        {"a pocket sprite at the lane foot", kPlaying, Step::Tick, 0, [](GameState&, Platform& ui) { ui.Move(gate(0), 5, 240); }},
        {"a ball sprite one pixel off the lane foot", kPlaying, Step::KeyUp, 40, [](GameState&, Platform& ui) { ui.Move(ball(0), 5, 241); }},
        {"a key-up with nothing to launch", kAllFlying, Step::KeyUp, 40, {}},
        {"another key in play", kPlaying, Step::KeyDown, 65, {}},
        {"a tick on the title panel is not delivered", kTitle, Step::Tick, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedGame game;
        playScript(c.setup, game);
        switch (c.step) {
            case Step::KeyDown: game.keyDown(c.code, 0, c.tamper); break;
            case Step::KeyUp: game.keyUp(c.code, 0, c.tamper); break;
            // Tick and TickToGameOver both take a single period here. On the title panel that
            // period delivers no tick, so the checks see nothing.
            default: game.tick(c.tamper); break;
        }
        EXPECT_TRUE(game.ok()) << game.violation();
    }
}

}  // namespace
}  // namespace zk::robust
