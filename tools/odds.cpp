#include "tools/odds.h"

#include "game/form1.h"
#include "tools/scripted_random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace zk::odds {

namespace {

// The key that starts a game from the title panel. Not the Down arrow, whose
// release would fire ball 0 at once.
constexpr std::int16_t kStartKey = 32;

// A spin runs this many ticks: three reel steps a tick until the step count
// passes kSpinSteps.
constexpr int kSpinTicks = (kSpinSteps + kReels) / kReels;
// Digits 1, 3, 5, 7, 9 by their place in that cycle.
constexpr int kReelFaces = kReelWrap / kReelStep;

// A falling ball only goes down, and a pocket takes a ball whose top edge
// is less than its reach from the pocket's row: once a ball's top edge is
// this far down, no pocket can take it and it is out. Stopping there spares
// the last ticks of every fall.
constexpr Number kBelowEveryPocket = [] {
    Number lowest = kStartRow + kStartReachY;
    for (Number row : kGateRows) lowest = std::max(lowest, row + kGateReachY);
    return lowest;
}();

// Game states are records of whole numbers with no padding, so two are the
// same state exactly when their bytes are.
static_assert(std::has_unique_object_representations_v<GameState>);
bool sameState(const GameState& a, const GameState& b) { return std::memcmp(&a, &b, sizeof(GameState)) == 0; }

void restore(Form1& game, const GameState& state) { static_cast<GameState&>(game) = state; }

void press(Form1& game, std::int16_t key) {
    game.Form_KeyDown(key, 0);
}
void release(Form1& game, std::int16_t key) {
    game.Form_KeyUp(key, 0);
}

// A game as it stands after its first key: started, no ball fired, the
// pockets where every game begins.
GameState startedGame() {
    Platform ui;
    ScriptedRandom random;
    Form1 game(ui, random);
    game.Form_Load();
    press(game, kStartKey);
    release(game, kStartKey);
    return game;
}

// The random source of an exact shot. Each draw the script names gets a
// number from the middle of the d-th third of [0, 1), so that Int(r x 3),
// the drift the drop-off makes of it, is d; the draws past the script get
// the first third's.
class BranchRandom final : public RandomSource {
public:
    void Randomize() override {}
    double Rnd() override {
        const int drift = drawn_ < script_.size() ? script_[drawn_] : 0;
        ++drawn_;
        return (drift + 0.5) / kDrifts;
    }
    void script(std::span<const int> drifts) {
        script_ = drifts;
        drawn_ = 0;
    }
    std::size_t drawn() const { return drawn_; }

    static constexpr int kDrifts = 3;

private:
    std::span<const int> script_;
    std::size_t drawn_ = 0;
};

// Where a shot's ball first fell from the rail.
struct LeftRail {
    Number x = 0;
    Number vx = 0;
};

// The drifts a shot drew, in order. Weights allow two draws at most.
struct Drifts {
    std::array<int, 2> values{};
    std::size_t size = 0;
    std::span<const int> view() const { return {values.data(), size}; }
};

struct Leaf {
    Outcome outcome;
    std::uint64_t weight;  // out of kWeightPerMoment
    Drifts drifts;
    LeftRail leftRail;
};

// A shot's ball as it first falls from the rail, one for each different
// game its drift draws lead to: from here on its road crosses the pockets.
struct Fallen {
    GameState state;
    std::uint64_t weight;  // out of kWeightPerMoment
    Drifts drifts;
    int ball;
    Number countAfterLaunch;
    std::uint64_t ticks;  // since the release
};

// Fires one ball from a game with every ball ready and the reels still,
// and follows its flight to the end along every drift it can draw.
class Shooter {
public:
    Shooter() : game_(ui_, random_) { game_.Form_Load(); }

    // `before` is the game `charge` ticks before the release. Calls
    // onLeaf(const Leaf&) for the end of each different flight.
    template <typename OnLeaf>
    void shoot(const GameState& before, int charge, OnLeaf&& onLeaf) {
        fire(before, charge);
        stopWhenFallen_ = false;
        follow(kWeightPerMoment, Drifts{}, std::nullopt, 0, onLeaf, ignoreFallen_);
    }

    // The same shot, followed only until its ball first falls from the rail.
    std::vector<Fallen> fallen(const GameState& before, int charge) {
        fire(before, charge);
        std::vector<Fallen> out;
        stopWhenFallen_ = true;
        const auto onFallen = [&](const Fallen& f) { out.push_back(f); };
        const auto onLeaf = [](const Leaf&) { throw std::logic_error("a shot ended before it fell"); };
        follow(kWeightPerMoment, Drifts{}, std::nullopt, 0, onLeaf, onFallen);
        return out;
    }

    // Follows a fallen ball to the end of its flight in the game `state`:
    // the fallen game, perhaps with its pockets elsewhere.
    template <typename OnLeaf>
    void finish(const GameState& state, const Fallen& f, OnLeaf&& onLeaf) {
        restore(game_, state);
        ball_ = f.ball;
        countAfterLaunch_ = f.countAfterLaunch;
        stopWhenFallen_ = false;
        follow(f.weight, f.drifts, LeftRail{}, f.ticks, onLeaf, ignoreFallen_);
    }

private:
    static constexpr auto ignoreFallen_ = [](const Fallen&) {};

    void fire(const GameState& before, int charge) {
        restore(game_, before);
        if (game_.spinning != 0) throw std::logic_error("a shot of the table fired while the reels turn");
        std::int16_t down = kDownArrowKey;
        press(game_, down);
        random_.script({});
        for (int t = 0; t < charge; ++t) game_.Timer1_Timer();
        ball_ = static_cast<int>(game_.nextBall);
        down = kDownArrowKey;
        release(game_, down);
        if (game_.ballMode[ball_] != Launching) throw std::logic_error("the shot was not fired");
        if (random_.drawn() != 0) throw std::logic_error("a draw before the shot");
        countAfterLaunch_ = game_.ballsInHand;
    }

    // Whether the flight stops here: handed to onFallen when asked for.
    template <typename OnFallen>
    bool reportFallen(std::uint64_t weight, const Drifts& drifts, std::uint64_t ticks, const OnFallen& onFallen) {
        if (!stopWhenFallen_ || game_.ballMode[ball_] != Falling) return false;
        onFallen(Fallen{game_, weight, drifts, ball_, countAfterLaunch_, ticks});
        return true;
    }

    template <typename OnLeaf, typename OnFallen>
    void follow(std::uint64_t weight, const Drifts& drifts, std::optional<LeftRail> left, std::uint64_t ticks,
                const OnLeaf& onLeaf, const OnFallen& onFallen) {
        for (int tick = 0;; ++tick) {
            if (tick > kMaxFlightTicks) throw std::logic_error("a ball still flying after many ticks");
            // Only a ball still on the rail or in the lane can draw a drift.
            const bool onRail = game_.ballMode[ball_] < Falling;
            if (onRail) before_ = game_;
            random_.script({});
            game_.Timer1_Timer();
            ++ticks;
            const std::size_t draws = random_.drawn();
            if (draws > 0 && onRail) {
                branch(before_, draws, weight, drifts, left, ticks, onLeaf, onFallen);
                return;
            }
            noteLeftRail(left);
            if (reportFallen(weight, drifts, ticks, onFallen)) return;
            if (game_.ballMode[ball_] == Ready) {
                onLeaf(Leaf{outcome(), weight, drifts, left.value_or(LeftRail{})});
                return;
            }
            if (game_.ballMode[ball_] == Falling && game_.ballY[ball_] >= kBelowEveryPocket) {
                onLeaf(Leaf{Outcome::Out, weight, drifts, left.value_or(LeftRail{})});
                return;
            }
        }
    }

    // The tick from `before` drew `draws` drifts: play it again with each
    // sequence of drifts, and follow each different game that results once,
    // with the weight of every sequence that led to it.
    template <typename OnLeaf, typename OnFallen>
    void branch(const GameState& before, std::size_t draws, std::uint64_t weight, const Drifts& drifts,
                std::optional<LeftRail> left, std::uint64_t ticks, const OnLeaf& onLeaf, const OnFallen& onFallen) {
        std::uint64_t sequences = 1;
        for (std::size_t i = 0; i < draws; ++i) sequences *= BranchRandom::kDrifts;
        if (weight % sequences != 0 || drifts.size + draws > drifts.values.size()) {
            throw std::logic_error("more drift draws in one shot than the weights allow");
        }
        struct After {
            GameState state;
            std::uint64_t weight;
            Drifts drifts;
            std::optional<LeftRail> left;
        };
        // At most 3^2 sequences, so at most that many different games.
        std::array<After, 9> afters;
        std::size_t distinct = 0;
        for (std::uint64_t s = 0; s < sequences; ++s) {
            Drifts d = drifts;
            for (std::size_t i = 0, rest = s; i < draws; ++i, rest /= BranchRandom::kDrifts) {
                d.values[drifts.size + draws - 1 - i] = static_cast<int>(rest % BranchRandom::kDrifts);
            }
            d.size = drifts.size + draws;
            restore(game_, before);
            random_.script(d.view().subspan(drifts.size));
            game_.Timer1_Timer();
            if (random_.drawn() != draws) throw std::logic_error("a tick drew more drifts on a second play");
            std::optional<LeftRail> l = left;
            noteLeftRail(l);
            After* same = std::find_if(afters.data(), afters.data() + distinct,
                                       [&](const After& a) { return sameState(a.state, game_); });
            if (same != afters.data() + distinct) {
                same->weight += weight / sequences;
            } else {
                afters[distinct++] = After{game_, weight / sequences, d, l};
            }
        }
        for (std::size_t i = 0; i < distinct; ++i) {
            const After& a = afters[i];
            restore(game_, a.state);
            if (reportFallen(a.weight, a.drifts, ticks, onFallen)) continue;
            if (game_.ballMode[ball_] == Ready) {
                onLeaf(Leaf{outcome(), a.weight, a.drifts, a.left.value_or(LeftRail{})});
            } else {
                follow(a.weight, a.drifts, a.left, ticks, onLeaf, onFallen);
            }
        }
    }

    void noteLeftRail(std::optional<LeftRail>& left) const {
        if (!left && game_.ballMode[ball_] == Falling) left = LeftRail{game_.ballX[ball_], game_.ballVX[ball_]};
    }

    // The reels were still when the ball was fired and no other ball flies,
    // so a spin running now was started by this ball.
    Outcome outcome() const {
        if (game_.spinning == 1) return Outcome::StartPocket;
        if (game_.ballsInHand > countAfterLaunch_) return Outcome::InPocket;
        return Outcome::Out;
    }

    // Far longer than the longest flight (42 ticks).
    static constexpr int kMaxFlightTicks = 1000;

    Platform ui_;
    BranchRandom random_;
    Form1 game_;
    GameState before_;
    int ball_ = 0;
    Number countAfterLaunch_ = 0;
    bool stopWhenFallen_ = false;
};

// A game with no ball in flight, ticked on: only the pockets move.
class Master {
public:
    Master() : game_(ui_, random_) { game_.Form_Load(); }
    void set(const GameState& state) { restore(game_, state); }
    void tick() { game_.Timer1_Timer(); }
    const GameState& state() const { return game_; }

private:
    Platform ui_;
    ScriptedRandom random_;
    Form1 game_;
};

// The state of a pocket: where it stands and which way it moves.
std::array<std::pair<Number, Number>, 4> pocketStates(const GameState& s) {
    return {{{s.gateX[0], s.gateDX[0]}, {s.gateX[1], s.gateDX[1]}, {s.gateX[2], s.gateDX[2]}, {s.startX, s.startDX}}};
}

// Puts the pockets of `to` where they stand in `from`, going the same way.
void movePockets(GameState& to, const GameState& from) {
    to.gateX = from.gateX;
    to.gateDX = from.gateDX;
    to.startX = from.startX;
    to.startDX = from.startDX;
}

std::uint64_t lcm(std::uint64_t a, std::uint64_t b) { return a / std::gcd(a, b) * b; }

}  // namespace

namespace {

// The game after `t` ticks without a shot.
GameState gameAfter(std::uint64_t t) {
    Master master;
    master.set(startedGame());
    for (std::uint64_t i = 0; i < t; ++i) master.tick();
    return master.state();
}

}  // namespace

// ---- the pockets' cycle ----

std::uint64_t PocketCycles::period() const {
    return std::accumulate(ticks.begin(), ticks.end(), std::uint64_t{1}, lcm);
}

PocketCycles measurePocketCycles() {
    // A sweep out and back is far shorter than this.
    constexpr std::uint64_t kLongestSweep = 100'000;
    Master master;
    master.set(startedGame());
    const auto first = pocketStates(master.state());
    PocketCycles cycles;
    int found = 0;
    for (std::uint64_t t = 1; found < 4; ++t) {
        if (t > kLongestSweep) throw std::logic_error("a pocket that never comes back");
        master.tick();
        const auto now = pocketStates(master.state());
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (cycles.ticks[i] == 0 && now[i] == first[i]) {
                cycles.ticks[i] = t;
                ++found;
            }
        }
    }
    return cycles;
}

// ---- one ball fired alone ----

Fraction ChargeCounts::returnIdle(const Fraction& spinPays) const {
    return Fraction(inPocket * static_cast<std::uint64_t>(kInPocketPays), total()) + pStart() * spinPays;
}

Fraction ChargeCounts::returnSpinning() const {
    return Fraction(inPocket * static_cast<std::uint64_t>(kInPocketPays), total());
}

Table exactTable(const TableRequest& request) {
    if (request.firstCharge < 0 || request.lastCharge < request.firstCharge) {
        throw std::invalid_argument("charges must run upwards from 0");
    }
    Table table;
    table.period = measurePocketCycles().period();
    const std::uint64_t moments = request.moments == 0 ? table.period : request.moments;
    const int count = request.lastCharge - request.firstCharge + 1;

    // Each charge's ball flies the same road up the lane and round the rail
    // whenever it is fired: nothing there meets a pocket, and the pockets
    // sweep on their own. So each charge is fired once, from the first
    // moment its key can be held, and its game copied as the ball first
    // falls, once for each different drift; a shot fired at moment m is
    // then that copy with the pockets where they stand `ticks` after m.
    const std::uint64_t firedAt = static_cast<std::uint64_t>(request.lastCharge);
    std::vector<std::vector<Fallen>> fallen(static_cast<std::size_t>(count));
    std::uint64_t longest = 0;
    {
        Shooter shooter;
        for (int i = 0; i < count; ++i) {
            const int charge = request.firstCharge + i;
            auto& f = fallen[static_cast<std::size_t>(i)];
            f = shooter.fallen(gameAfter(firedAt - static_cast<std::uint64_t>(charge)), charge);
            for (const Fallen& one : f) {
                if (pocketStates(one.state) != pocketStates(gameAfter(firedAt + one.ticks))) {
                    throw std::logic_error("a shot moved the pockets");
                }
                longest = std::max(longest, one.ticks);
            }
        }
    }

    // The game without a shot at the start of each chunk, in one pass.
    constexpr std::uint64_t kChunk = 2048;
    const std::uint64_t chunks = (moments + kChunk - 1) / kChunk;
    std::vector<GameState> chunkStarts;
    chunkStarts.reserve(chunks);
    {
        Master master;
        master.set(startedGame());
        std::uint64_t t = 0;
        for (std::uint64_t c = 0; c < chunks; ++c) {
            for (const std::uint64_t target = request.firstMoment + c * kChunk; t < target; ++t) master.tick();
            chunkStarts.push_back(master.state());
        }
    }

    std::vector<std::vector<ChargeCounts>> perChunk(chunks);
    parallelFor(chunks, 1, request.threads, [&](std::uint64_t begin, std::uint64_t end) {
        Shooter shooter;
        Master master;
        GameState shot;
        // ring[t % span] holds the game after t ticks, for t from the moment
        // fired at to `longest` ticks later.
        const std::uint64_t span = longest + 1;
        std::vector<GameState> ring(span);
        for (std::uint64_t c = begin; c < end; ++c) {
            std::vector<ChargeCounts> counts(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) counts[static_cast<std::size_t>(i)].charge = request.firstCharge + i;
            const std::uint64_t first = request.firstMoment + c * kChunk;
            const std::uint64_t last = std::min(first + kChunk, request.firstMoment + moments);
            master.set(chunkStarts[c]);
            ring[first % span] = master.state();
            for (std::uint64_t t = first; t < first + longest; ++t) {
                master.tick();
                ring[(t + 1) % span] = master.state();
            }
            for (std::uint64_t m = first; m < last; ++m) {
                for (std::size_t i = 0; i < counts.size(); ++i) {
                    ChargeCounts& cc = counts[i];
                    ++cc.moments;
                    for (const Fallen& f : fallen[i]) {
                        shot = f.state;
                        movePockets(shot, ring[(m + f.ticks) % span]);
                        shooter.finish(shot, f, [&](const Leaf& leaf) {
                            cc.draws = std::max(cc.draws, static_cast<int>(leaf.drifts.size));
                            switch (leaf.outcome) {
                                case Outcome::InPocket: cc.inPocket += leaf.weight; break;
                                case Outcome::StartPocket: cc.startPocket += leaf.weight; break;
                                case Outcome::Out: cc.out += leaf.weight; break;
                            }
                        });
                    }
                }
                master.tick();
                ring[(m + longest + 1) % span] = master.state();
                if (request.progress) request.progress->fetch_add(1, std::memory_order_relaxed);
            }
            perChunk[c] = std::move(counts);
        }
    });

    table.charges.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) table.charges[static_cast<std::size_t>(i)].charge = request.firstCharge + i;
    for (const auto& counts : perChunk) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            ChargeCounts& sum = table.charges[i];
            sum.moments += counts[i].moments;
            sum.draws = std::max(sum.draws, counts[i].draws);
            sum.inPocket += counts[i].inPocket;
            sum.startPocket += counts[i].startPocket;
            sum.out += counts[i].out;
        }
    }
    return table;
}


std::vector<Branch> shotBranches(int charge, std::uint64_t moment) {
    if (charge < 0 || static_cast<std::uint64_t>(charge) > moment) {
        throw std::invalid_argument("the key must go down after the game starts");
    }
    Shooter shooter;
    std::vector<Branch> out;
    shooter.shoot(gameAfter(moment - static_cast<std::uint64_t>(charge)), charge,
                  [&](const Leaf& leaf) {
                      out.push_back({{leaf.drifts.view().begin(), leaf.drifts.view().end()}, leaf.weight, leaf.outcome});
                  });
    return out;
}

int firstChargeToRailEnd() {
    // Past this the key was held for more than the whole rail's worth.
    constexpr int kLongestRail = 100;
    const GameState before = gameAfter(kLongestRail);
    Shooter shooter;
    for (int charge = 0; charge <= kLongestRail; ++charge) {
        bool atEnd = true;
        shooter.shoot(before, charge, [&](const Leaf& leaf) {
            if (leaf.leftRail.x != kRightWall || leaf.leftRail.vx != 0) atEnd = false;
        });
        if (atEnd) return charge;
    }
    throw std::logic_error("no charge runs the whole rail");
}

// ---- the reels ----

Fraction SpinOdds::meanPayout() const {
    return pays20 * Fraction(static_cast<std::uint64_t>(kThreeOfAKindPays), 1) +
           pays50 * Fraction(static_cast<std::uint64_t>(kThreeOfAKindPays + kSevensPayMore), 1);
}

namespace {

int face(int digit) {
    if (digit < 1 || digit > 9 || digit % 2 == 0) throw std::invalid_argument("a reel digit is 1, 3, 5, 7 or 9");
    return (digit - 1) / static_cast<int>(kReelStep);
}

// The chance that one reel ends a spin k faces on from where it started,
// k = 0..4: its 67 steps each move it on with chance 1/2, so the count of
// moves is binomial, and only its remainder by 5 shows.
const std::array<mpq_class, kReelFaces>& reelMoves() {
    static const std::array<mpq_class, kReelFaces> moves = [] {
        std::array<mpz_class, kReelFaces> ways{};
        mpz_class choose = 1;  // C(kSpinTicks, k)
        for (int k = 0; k <= kSpinTicks; ++k) {
            ways[static_cast<std::size_t>(k % kReelFaces)] += choose;
            choose = choose * (kSpinTicks - k) / (k + 1);
        }
        mpz_class all;
        mpz_ui_pow_ui(all.get_mpz_t(), 2, kSpinTicks);
        std::array<mpq_class, kReelFaces> p;
        for (int r = 0; r < kReelFaces; ++r) {
            p[static_cast<std::size_t>(r)] = mpq_class(ways[static_cast<std::size_t>(r)], all);
            p[static_cast<std::size_t>(r)].canonicalize();
        }
        return p;
    }();
    return moves;
}

}  // namespace

SpinOdds spinOdds(const ReelDigits& start) {
    const auto& moves = reelMoves();
    const int lucky = face(static_cast<int>(kLuckyDigit));
    mpq_class pays20 = 0, pays50 = 0;
    for (int end = 0; end < kReelFaces; ++end) {
        mpq_class all = 1;
        for (int digit : start) all *= moves[static_cast<std::size_t>(((end - face(digit)) % kReelFaces + kReelFaces) % kReelFaces)];
        (end == lucky ? pays50 : pays20) += all;
    }
    return {Fraction(pays20), Fraction(pays50)};
}

namespace {

ReelDigits startNumber(std::uint64_t i) {
    ReelDigits d;
    for (int r = kReels - 1; r >= 0; --r, i /= kReelFaces) {
        d[static_cast<std::size_t>(r)] = 1 + static_cast<int>(kReelStep) * static_cast<int>(i % kReelFaces);
    }
    return d;
}

constexpr std::uint64_t kReelStarts = kReelFaces * kReelFaces * kReelFaces;

}  // namespace

SpinOdds spinOddsAveraged() {
    mpq_class pays20 = 0, pays50 = 0;
    for (std::uint64_t i = 0; i < kReelStarts; ++i) {
        const SpinOdds odds = spinOdds(startNumber(i));
        pays20 += odds.pays20.value();
        pays50 += odds.pays50.value();
    }
    return {Fraction(mpq_class(pays20 / kReelStarts)), Fraction(mpq_class(pays50 / kReelStarts))};
}

namespace {

// A game one tick before the START pocket takes a ball, with no other ball
// in flight: from here every number drawn is a reel's. Played, one shot at
// a time, until the pocket takes one.
GameState beforeFirstCapture() {
    constexpr int kCharge = 5;  // drops over the pockets
    constexpr int kMaxShots = 10'000;
    Platform ui;
    ScriptedRandom random;
    Form1 game(ui, random);
    game.Form_Load();
    press(game, kStartKey);
    release(game, kStartKey);
    for (int shot = 0; shot < kMaxShots; ++shot) {
        std::int16_t down = kDownArrowKey;
        press(game, down);
        for (int t = 0; t < kCharge; ++t) game.Timer1_Timer();
        const int b = static_cast<int>(game.nextBall);
        down = kDownArrowKey;
        release(game, down);
        while (game.ballMode[b] != Ready) {
            const GameState before = game;
            game.Timer1_Timer();
            if (game.spinning == 1) return before;
        }
    }
    throw std::logic_error("the START pocket took no ball");
}

}  // namespace

SpinCounts simulateSpins(const ReelDigits& start, bool averaged, std::uint64_t spins, std::uint64_t seed,
                         unsigned threads, std::atomic<std::uint64_t>* progress) {
    for (int digit : start) face(digit);
    const GameState atCapture = beforeFirstCapture();
    std::mutex mutex;
    SpinCounts total;
    parallelFor(spins, 4096, threads, [&](std::uint64_t begin, std::uint64_t end) {
        Platform ui;
        ScriptedRandom random;
        Form1 game(ui, random);
        SpinCounts counts;
        for (std::uint64_t i = begin; i < end; ++i) {
            restore(game, atCapture);
            // The spin starts from the digits asked for, as if an earlier
            // spin had left them.
            const ReelDigits digits = averaged ? startNumber(i % kReelStarts) : start;
            for (int r = 0; r < kReels; ++r) game.reel[static_cast<std::size_t>(r)] = digits[static_cast<std::size_t>(r)];
            random.seed(gameSeed(seed, i));
            random.clearDraws();  // it keeps every number it gave, for the simulator's trace
            const Number count = game.ballsInHand;
            for (int t = 0; t < kSpinTicks; ++t) game.Timer1_Timer();
            if (game.spinning != 0) throw std::logic_error("a spin longer than its ticks");
            const Number paid = game.ballsInHand - count;
            ++counts.spins;
            if (paid == kThreeOfAKindPays) ++counts.pays20;
            else if (paid == kThreeOfAKindPays + kSevensPayMore) ++counts.pays50;
            else if (paid != 0) throw std::logic_error("a spin paid an unknown amount");
        }
        if (progress) progress->fetch_add(end - begin, std::memory_order_relaxed);
        std::lock_guard lock(mutex);
        total.spins += counts.spins;
        total.pays20 += counts.pays20;
        total.pays50 += counts.pays50;
    });
    return total;
}

// ---- whole games ----

std::string_view ruleName(Rule rule) { return rule == Rule::Eager ? "eager" : "single"; }

std::uint64_t gameSeed(std::uint64_t seed, std::uint64_t index) {
    // SplitMix64 of the two: neighbouring games get unrelated generators.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (index + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

GameResult playGame(int charge, Rule rule, std::uint64_t seed) {
    Platform ui;
    ScriptedRandom random(seed);
    Form1 game(ui, random);
    game.Form_Load();
    press(game, kStartKey);
    release(game, kStartKey);

    GameResult result;
    bool holding = false;
    int held = 0;
    const auto mayPress = [&] {
        if (rule == Rule::Eager) return game.ballMode[game.nextBall] == Ready;
        return std::all_of(game.ballMode.begin(), game.ballMode.end(), [](Number m) { return m == Ready; });
    };
    for (;;) {
        // Between two ticks: release a charge that is full, then press for
        // the next ball if the rule allows; with charge 0 at once again.
        for (;;) {
            if (holding) {
                if (held < charge) break;
                const Number count = game.ballsInHand;
                std::int16_t down = kDownArrowKey;
                release(game, down);
                if (game.ballsInHand != count - 1) throw std::logic_error("a release that fired nothing");
                ++result.shots;
                holding = false;
                continue;
            }
            if (!mayPress()) break;
            std::int16_t down = kDownArrowKey;
            press(game, down);
            holding = true;
            held = 0;
        }

        const std::array<Number, kBalls> modes = game.ballMode;
        const Number spinning = game.spinning;
        const Number count = game.ballsInHand;
        game.Timer1_Timer();
        random.clearDraws();  // it keeps every number it gave, for the simulator's trace
        ++result.ticks;
        if (holding) ++held;

        if (const std::optional<MessageBoxRequest> box = ui.takeMessageBox()) {
            // Game over: the box says "SCORE" and the spaced number text of
            // the best count. The reset that followed in the same tick is
            // no payout, and the balls still flying are lost.
            const std::string_view prompt = box->prompt;
            const std::string_view digits = prompt.substr(prompt.find_first_of("-0123456789"));
            std::from_chars(digits.data(), digits.data() + digits.size(), result.score);
            return result;
        }
        if (game.ballsInHand > count) result.paid += static_cast<std::uint64_t>(game.ballsInHand - count);
        std::uint64_t caught = 0;
        for (int b = 0; b < kBalls; ++b) {
            if (modes[b] == Ready || game.ballMode[b] != Ready) continue;
            if (game.ballY[b] == kParkedRow) ++caught;
            else ++result.out;
        }
        const std::uint64_t spun = spinning == 0 && game.spinning == 1 ? 1 : 0;
        result.spins += spun;
        result.inPocket += caught - spun;

        if (result.ticks >= kMaxGameTicks) {
            result.finished = false;
            result.score = game.bestBalls;
            return result;
        }
    }
}

Distribution distribution(std::vector<std::int64_t> values) {
    Distribution d;
    if (values.empty()) return d;
    const std::size_t n = values.size();
    long double sum = 0, squares = 0;
    for (std::int64_t v : values) sum += static_cast<long double>(v);
    const long double mean = sum / static_cast<long double>(n);
    for (std::int64_t v : values) squares += (static_cast<long double>(v) - mean) * (static_cast<long double>(v) - mean);
    d.mean = static_cast<double>(mean);
    d.stderrOfMean = n > 1 ? static_cast<double>(std::sqrt(squares / static_cast<long double>(n - 1) / static_cast<long double>(n))) : 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p of the games at or below it.
    const auto rank = [&](int percent) {
        const std::size_t r = (n * static_cast<std::size_t>(percent) + 99) / 100;
        return values[std::max<std::size_t>(r, 1) - 1];
    };
    d.p10 = rank(10);
    d.median = rank(50);
    d.p90 = rank(90);
    d.max = values.back();
    return d;
}

GamesSummary playGames(int charge, Rule rule, std::uint64_t games, std::uint64_t seed, unsigned threads,
                       std::atomic<std::uint64_t>* progress) {
    std::vector<GameResult> results(games);
    parallelFor(games, 64, threads, [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) {
            results[i] = playGame(charge, rule, gameSeed(seed, i));
            if (progress) progress->fetch_add(1, std::memory_order_relaxed);
        }
    });
    GamesSummary s;
    s.charge = charge;
    s.rule = rule;
    s.games = games;
    std::vector<std::int64_t> shots, scores;
    shots.reserve(games);
    scores.reserve(games);
    for (const GameResult& r : results) {
        shots.push_back(static_cast<std::int64_t>(r.shots));
        scores.push_back(r.score);
        if (!r.finished) ++s.unfinished;
        s.totalShots += r.shots;
        s.inPocket += r.inPocket;
        s.spins += r.spins;
        s.out += r.out;
        s.paid += r.paid;
    }
    s.shots = distribution(std::move(shots));
    s.score = distribution(std::move(scores));
    return s;
}

void parallelFor(std::uint64_t count, std::uint64_t chunk, unsigned threads,
                 const std::function<void(std::uint64_t, std::uint64_t)>& body) {
    if (chunk == 0) chunk = 1;
    const std::uint64_t chunks = (count + chunk - 1) / chunk;
    const unsigned workers = static_cast<unsigned>(std::clamp<std::uint64_t>(chunks, 1, std::max(1u, threads)));
    std::atomic<std::uint64_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        try {
            for (;;) {
                const std::uint64_t c = next.fetch_add(1);
                if (c >= chunks) return;
                body(c * chunk, std::min(count, (c + 1) * chunk));
            }
        } catch (...) {
            std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = chunks;  // the others stop at their next chunk
        }
    };
    std::vector<std::jthread> pool;
    for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    pool.clear();  // joins
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zk::odds
