// soak: ten million ticks of random play through Form1 on the recording
// window, reporting how fast the ticks run and the process's resident
// memory along the way, which must stay flat.
//
//   soak [--ticks N] [--seed S] [--check]
//
// The player presses the Down arrow, holds it for a few ticks (now and then
// for long enough that the keyboard repeats it), lets go, waits a little and
// goes again; sometimes another key goes down and up. Games run out of balls
// and end; the next key on the title panel starts the next one. With
// --check every event goes through the same checks as the fuzzer, and a
// broken rule ends the run with status 1. Resident memory is read from
// /proc/self/statm ten times during the run; if it grows by more than 1 MiB
// from the first reading to the last, the run ends with status 1 as well.
#include "game/form1.h"
#include "tests/fuzz/checked_game.h"
#include "tools/scripted_random.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zk::Number;

// The game as the window drives it, without checks.
class PlainGame {
public:
    PlainGame() : game_(ui_, random_) { game_.Form_Load(); }
    void keyDown(std::int16_t code) { game_.Form_KeyDown(code, 0); }
    void keyUp(std::int16_t code) { game_.Form_KeyUp(code, 0); }
    bool tick() {
        if (ui_.scene().interval == 0) return false;
        game_.Timer1_Timer();
        random_.clearDraws();  // the draws are kept for a trace; nobody reads them here
        ui_.takeMessageBox();  // the player closes the game-over box at once
        return true;
    }
    bool timerRunning() const { return ui_.scene().interval != 0; }
    const zk::GameState& state() const { return game_; }
    bool ok() const { return true; }
    std::string violation() const { return {}; }

private:
    zk::Platform ui_;
    zk::ScriptedRandom random_;
    zk::Form1 game_;
};

// The same, with every rule checked after every event.
class WatchedGame {
public:
    void keyDown(std::int16_t code) { game_.keyDown(code); }
    void keyUp(std::int16_t code) { game_.keyUp(code); }
    bool tick() { return game_.tick(); }
    bool timerRunning() const { return game_.timerRunning(); }
    const zk::GameState& state() const { return game_.state(); }
    bool ok() const { return game_.ok(); }
    std::string violation() const { return game_.violation(); }

private:
    zk::robust::CheckedGame game_;
};

// What the run reached, read from the state between events.
struct Tally {
    std::uint64_t games = 0, launches = 0, inCaptures = 0, spins = 0, wins = 0;
};

std::uint64_t residentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

struct Options {
    std::uint64_t ticks = 10'000'000;
    std::uint64_t seed = 1;
    bool check = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            o.check = true;
        } else if ((a == "--ticks" || a == "--seed") && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long v = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0') return false;
            (a == "--ticks" ? o.ticks : o.seed) = v;
        } else {
            return false;
        }
    }
    return o.ticks > 0;
}

template <typename Game>
int soak(const Options& o) {
    Game game;
    std::mt19937_64 rng(o.seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto otherKey = [&] {
        std::int16_t k;
        do k = static_cast<std::int16_t>(between(-32768, 32767));
        while (k == zk::kDownArrowKey);
        return k;
    };

    // The hand on the Down arrow.
    bool holding = false;
    int heldFor = 0;  // ticks the key has been down
    int left = 0;     // ticks until the hand next changes
    // Most holds are short enough to drop the ball somewhere on the rail;
    // some run it down the right side; a few are long and auto-repeat.
    auto holdLength = [&] {
        const double r = std::uniform_real_distribution<double>(0, 1)(rng);
        return r < 0.75 ? between(0, 12) : r < 0.95 ? between(13, 40) : between(41, 160);
    };
    constexpr int kRepeatDelay = 32;  // half a second at 64 ticks a second

    Tally tally;
    const std::uint64_t sampleEvery = o.ticks / 10 > 0 ? o.ticks / 10 : 1;
    std::vector<std::uint64_t> rss;
    rss.reserve(11);
    // A reading first of all, so the pages that reading and printing touch
    // for the first time are in before the first sample counts.
    std::printf("soak: resident memory %llu KiB before the first tick\n", static_cast<unsigned long long>(residentKiB()));
    std::printf("%12s %8s %10s %10s %8s %6s %10s\n", "ticks", "games", "launches", "IN", "spins", "wins", "rss KiB");

    const auto t0 = std::chrono::steady_clock::now();
    std::uint64_t ticks = 0;
    while (ticks < o.ticks && game.ok()) {
        if (!game.timerRunning()) {
            // The title panel: a held key's next repeat, or a fresh key,
            // starts the game. A fresh Down arrow comes up again shortly.
            if (holding) {
                game.keyDown(zk::kDownArrowKey);
            } else if (chance(0.7)) {
                game.keyDown(zk::kDownArrowKey);
                holding = true;
                heldFor = 0;
                left = between(0, 3);
            } else {
                const std::int16_t k = otherKey();
                game.keyDown(k);
                game.keyUp(k);
                left = between(0, 20);
            }
            continue;
        }
        if (left > 0) {
            --left;
        } else if (holding) {
            const Number had = game.state().ballsInHand;
            game.keyUp(zk::kDownArrowKey);
            if (game.state().ballsInHand < had) ++tally.launches;
            holding = false;
            left = between(0, 20);
        } else {
            game.keyDown(zk::kDownArrowKey);
            holding = true;
            heldFor = 0;
            left = holdLength();
        }
        if (holding && ++heldFor > kRepeatDelay && heldFor % 2 == 0) game.keyDown(zk::kDownArrowKey);
        if (chance(0.01)) {
            const std::int16_t k = otherKey();
            game.keyDown(k);
            game.keyUp(k);
        }

        const Number wasSpinning = game.state().spinning;
        const Number had = game.state().ballsInHand;
        if (!game.tick()) continue;
        ++ticks;
        const zk::GameState& s = game.state();
        if (!game.timerRunning()) {
            ++tally.games;
        } else {
            if (wasSpinning == 0 && s.spinning == 1) ++tally.spins;
            const Number gain = s.ballsInHand - had;
            const Number payout = gain >= 50 ? 50 : gain >= 20 ? 20 : 0;
            if (payout) ++tally.wins;
            tally.inCaptures += static_cast<std::uint64_t>((gain - payout) / 2);
        }
        if (ticks % sampleEvery == 0) {
            rss.push_back(residentKiB());
            std::printf("%12llu %8llu %10llu %10llu %8llu %6llu %10llu\n", static_cast<unsigned long long>(ticks),
                        static_cast<unsigned long long>(tally.games), static_cast<unsigned long long>(tally.launches),
                        static_cast<unsigned long long>(tally.inCaptures), static_cast<unsigned long long>(tally.spins),
                        static_cast<unsigned long long>(tally.wins), static_cast<unsigned long long>(rss.back()));
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    if (!game.ok()) {
        std::printf("soak: broken rule at %s\n", game.violation().c_str());
        return 1;
    }
    std::printf("soak: %llu ticks in %.2f s: %.0f ticks/s (%s)\n", static_cast<unsigned long long>(ticks), seconds,
                static_cast<double>(ticks) / seconds, o.check ? "every rule checked" : "unchecked");
    if (rss.size() >= 2) {
        const long long growth = static_cast<long long>(rss.back()) - static_cast<long long>(rss.front());
        std::printf("soak: resident memory %llu KiB after the first tenth, %llu KiB at the end (%+lld KiB)\n",
                    static_cast<unsigned long long>(rss.front()), static_cast<unsigned long long>(rss.back()), growth);
        if (growth > 1024) {
            std::printf("soak: resident memory grew by more than 1 MiB\n");
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: soak [--ticks N] [--seed S] [--check]\n");
        return 2;
    }
    return o.check ? soak<WatchedGame>(o) : soak<PlainGame>(o);
}
