// zorukaminan-odds: the odds of every shot, worked out by playing the game.
#include "tools/odds.h"
#include "tools/odds_args.h"
#include "tools/odds_report.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace zk::odds;

constexpr std::string_view kProgram = "zorukaminan-odds";
// Spins of the real reels for each check: --games sets the effort, and at
// the most the shares come out within a few hundredths of a percentage
// point.
constexpr std::uint64_t kReelSpinsPerGame = 100;
constexpr std::uint64_t kMostReelSpins = 100'000;
// Keeps the reels' random numbers apart from the games' under the same seed.
constexpr std::uint64_t kReelStream = 0x7265656c73ULL;

// A bar on standard error, redrawn a few times a second from a thread of its
// own while the work counts up `done`; only when standard error is a
// terminal. The line is cleared when the stage is over.
class ProgressBar {
public:
    ProgressBar(std::string label, std::uint64_t total, const std::atomic<std::uint64_t>& done)
        : label_(std::move(label)), total_(total), done_(done), shown_(isatty(STDERR_FILENO) == 1) {
        if (shown_) drawer_ = std::thread([this] { run(); });
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar() {
        if (!shown_) return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        drawer_.join();
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            draw();
            if (wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; })) return;
        }
    }
    void draw() const {
        constexpr int kWidth = 30;
        const double part = total_ == 0 ? 1.0 : std::min(1.0, static_cast<double>(done_.load()) / static_cast<double>(total_));
        const int filled = static_cast<int>(part * kWidth);
        std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", label_.c_str(), filled, "##############################",
                     kWidth - filled, "", static_cast<int>(part * 100));
        std::fflush(stderr);
    }

    std::string label_;
    std::uint64_t total_;
    const std::atomic<std::uint64_t>& done_;
    bool shown_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread drawer_;
};

Report compute(const Options& o) {
    Report report;
    report.cycles = measurePocketCycles();
    std::pair<int, int> range;
    if (o.charges) range = *o.charges;
    else if (o.charge) range = {*o.charge, *o.charge};
    else range = {0, firstChargeToRailEnd() + 1};

    {
        std::atomic<std::uint64_t> done{0};
        ProgressBar bar("charges " + std::to_string(range.first) + ".." + std::to_string(range.second), report.cycles.period(), done);
        report.table = exactTable({range.first, range.second, o.threads, 0, 0, &done});
    }
    report.spinPays = spinOddsAveraged().meanPayout();

    std::vector<int> charges;
    if (o.charge) charges = {*o.charge};
    else for (int c = range.first; c <= range.second; ++c) charges.push_back(c);
    std::vector<Rule> rules = o.strategy ? std::vector<Rule>{*o.strategy} : std::vector<Rule>{Rule::Eager, Rule::Single};
    report.seed = o.seed;
    report.gamesEach = o.games;
    {
        std::atomic<std::uint64_t> done{0};
        ProgressBar bar("games", o.games * charges.size() * rules.size(), done);
        for (int c : charges) {
            for (Rule rule : rules) report.games.push_back(playGames(c, rule, o.games, o.seed, o.threads, &done));
        }
    }
    {
        std::atomic<std::uint64_t> done{0};
        const std::uint64_t spins = std::min(kMostReelSpins, kReelSpinsPerGame * o.games);
        ProgressBar bar("reels", 2 * spins, done);
        for (const bool averaged : {false, true}) {
            ReelCheck check;
            check.name = averaged ? "all starts" : "1-3-5";
            check.start = kResetReels;
            check.averaged = averaged;
            check.exact = averaged ? spinOddsAveraged() : spinOdds(kResetReels);
            check.simulated = simulateSpins(kResetReels, averaged, spins, o.seed ^ kReelStream, o.threads, &done);
            report.reels.push_back(check);
        }
    }
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseArguments(args, std::thread::hardware_concurrency());
    if (const auto* why = std::get_if<std::string>(&parsed)) {
        std::cerr << kProgram << ": " << *why << '\n';
        return kBadArguments;
    }
    const Options& o = std::get<Options>(parsed);
    if (o.help) {
        std::cout << usage();
        return 0;
    }
    // Opened before the work, so a picture that cannot be written is told
    // at once rather than after it.
    std::ofstream svgFile;
    if (o.svg) {
        svgFile.open(*o.svg, std::ios::binary | std::ios::trunc);
        if (!svgFile) {
            std::cerr << kProgram << ": cannot write " << *o.svg << '\n';
            return 1;
        }
    }
    try {
        const Report report = compute(o);
        switch (o.format) {
            case Format::Table: writeTable(std::cout, report); break;
            case Format::Csv: writeCsv(std::cout, report); break;
            case Format::Json: writeJson(std::cout, report); break;
        }
        std::cout.flush();
        if (o.svg) {
            svgFile << plotSvg(report);
            svgFile.close();
            if (!svgFile) {
                std::cerr << kProgram << ": cannot write " << *o.svg << '\n';
                return 1;
            }
        }
        if (!std::cout) {
            std::cerr << kProgram << ": cannot write the standard output\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << kProgram << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
