// The game played under watch: Form1 on the window services, with every
// rule that must hold between events checked after each one against the
// game state and the scene the window would draw.
//
// CheckedGame delivers key events and ticks as the window would (ticks only
// while the timer runs) and then compares the state before and after the
// event: the ranges and fixed values of the state, the steps of the pockets
// and reels, the label texts, the shown count's walk, the reset at game over,
// and the ball count's bookkeeping. The bookkeeping is kept by an account of
// its own, built from what can be seen: a launch is a key-up that took the
// ball of the turn from Ready to Launching; a capture is a ball that a tick
// parked at row 500; a payout comes only from a spin that stops, and only
// when the three digits agree.
//
// The first broken rule is kept as a message; nothing more is checked after
// it. The fuzzer aborts on it, the tests read it.
#pragma once

#include "game/form1.h"
#include "ui/contract/platform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::robust {

// The points where a ball sprite must never be seen: the foot of the launch
// lane and the three rail entries. The flight puts a ball there inside a
// tick but moves the sprite only after that tick's step.
struct Place {
    Number left, top;
    friend bool operator==(const Place&, const Place&) = default;
};
inline constexpr std::array<Place, 4> kUnseenBallPoints{{{5, 240}, {5, 65}, {65, 0}, {247, 0}}};

// Draws queued numbers first, then numbers of a fixed-seed generator.
class QueueRandom final : public RandomSource {
public:
    void Randomize() override {}
    double Rnd() override;
    void push(double r, std::uint32_t copies = 1) { queue_.insert(queue_.end(), copies, r); }
    // Where each number drawn is also written, if anywhere.
    std::vector<double>* log = nullptr;

private:
    std::vector<double> queue_;
    std::size_t head_ = 0;
    std::uint64_t state_ = 0x5A4B3C2D1E0F0011ULL;
};

// What a run has reached, counted by the checks' own account.
struct PlayCounts {
    std::uint64_t ticks = 0;
    std::uint64_t launches = 0;
    std::uint64_t inCaptures = 0;
    std::uint64_t spins = 0;
    std::uint64_t payouts = 0;
    std::uint64_t gameOvers = 0;
};

class CheckedGame {
public:
    // Runs after a handler returns and before the checks: the tests use it
    // to play a faulty handler by spoiling what the real one did.
    using Tamper = std::function<void(GameState&, Platform&)>;

    // Loads the game as the window does when it opens, and checks the load.
    CheckedGame();
    CheckedGame(const CheckedGame&) = delete;
    CheckedGame& operator=(const CheckedGame&) = delete;

    void keyDown(std::int16_t code, std::int16_t shift = 0, const Tamper& tamper = {});
    void keyUp(std::int16_t code, std::int16_t shift = 0, const Tamper& tamper = {});
    // One timer period: a tick if the timer runs. Returns whether it ticked.
    bool tick(const Tamper& tamper = {});
    void pushRandom(double r, std::uint32_t copies = 1) { random_.push(r, copies); }
    // Writes every number the game draws to `draws` from now on.
    void logDraws(std::vector<double>* draws) { random_.log = draws; }

    bool ok() const { return violation_.empty(); }
    // The first broken rule, with the event that broke it; empty if none.
    const std::string& violation() const { return violation_; }
    const PlayCounts& counts() const { return counts_; }
    const GameState& state() const { return game_; }
    const Frame& shown() const { return ui_.frame(); }
    // The game-over box the last event asked for, if it asked for one.
    const std::optional<MessageBoxRequest>& messageBox() const { return box_; }
    bool timerRunning() const { return ui_.scene().interval != 0; }

private:
    void fail(std::string what);
    void checkAlways(const GameState& s);
    void checkBallsUnseen();
    // Takes the box the event asked for, as the window would.
    void takeMessageBox();
    void checkKeyDown(const GameState& before, std::int16_t code, std::int16_t codeAfter);
    void checkKeyUp(const GameState& before, std::int16_t code, std::int16_t codeAfter);
    void checkTick(const GameState& before);
    void checkGameOver(const GameState& before);
    void checkPlayTick(const GameState& before);

    Platform ui_;
    // The box the current event asked for.
    std::optional<MessageBoxRequest> box_;
    QueueRandom random_;
    Form1 game_;
    std::string event_ = "load";
    std::uint64_t events_ = 0;
    std::string violation_;
    PlayCounts counts_;
    // The ball count the account expects since the last reset.
    Number expectedBalls_ = 30;
    // Ticks the running spin has lasted, the tick of its capture included.
    Number spinTicks_ = 0;
};

}  // namespace zk::robust
