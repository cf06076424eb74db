// What zorukaminan-odds costs: the exact table over the pockets' whole
// cycle, 10,000 eager games, and how much a second thread buys. A
// measurement, not a test: it prints the figures beside their goals and
// never fails on a slow machine.
//
//   odds_bench [--threads T]   (default 2: the goals are for two cores)
#include "tools/odds.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace zk::odds;

// The charges of the tool's default table, and a charge over the pockets
// for the games.
constexpr int kFirstCharge = 0, kLastCharge = 11;
constexpr int kGameCharge = 4;
constexpr std::uint64_t kGames = 10'000;
// The stretch of moments timed on one thread and on two.
constexpr std::uint64_t kScalingMoments = 150'000;
constexpr int kScalingTurns = 3;

struct Timing {
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename Work>
Timing timed(Work&& work) {
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuSeconds() - cpu};
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void row(const char* what, double figure, const char* unit, const char* goal, bool met) {
    std::printf("%-50s %9.2f %-3s %-10s %s\n", what, figure, unit, goal, met ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threads = 2;
    if (argc == 3 && std::strcmp(argv[1], "--threads") == 0 && std::atoi(argv[2]) > 0) {
        threads = static_cast<unsigned>(std::atoi(argv[2]));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: odds_bench [--threads T]\n");
        return 2;
    }
    std::printf("zorukaminan-odds on %u threads (load average before: %s)\n\n", threads, loadAverage().c_str());

    const Timing table = timed([&] { exactTable({kFirstCharge, kLastCharge, threads, 0, 0, nullptr}); });
    const Timing games = timed([&] { playGames(kGameCharge, Rule::Eager, kGames, 1, threads); });
    // The best of a few turns each, taken in turn: other work on the
    // machine comes and goes.
    Timing one{1e9, 1e9}, two{1e9, 1e9};
    for (int turn = 0; turn < kScalingTurns; ++turn) {
        for (unsigned t : {1u, 2u}) {
            const Timing run = timed([&] { exactTable({kFirstCharge, kLastCharge, t, 0, kScalingMoments, nullptr}); });
            Timing& best = t == 1 ? one : two;
            if (run.wall < best.wall) best = run;
        }
    }
    const double speedUp = one.wall / two.wall;

    std::printf("%-50s %13s %-10s\n", "figure", "", "goal");
    row("exact table, charges 0..11, whole cycle", table.wall, "s", "<= 30 s", table.wall <= 30);
    std::printf("%-50s %9.2f s\n", "  the same, CPU time", table.cpu);
    row("10,000 eager games at charge 4", games.wall, "s", "<= 10 s", games.wall <= 10);
    std::printf("%-50s %9.2f s\n", "  the same, CPU time", games.cpu);
    row("2 threads against 1 (150,000 moments, best of 3)", speedUp, "x", ">= 1.8 x", speedUp >= 1.8);
    std::printf("%-50s %9.2f s, %.2f s\n", "  1 thread, 2 threads", one.wall, two.wall);
    std::printf("%-50s %9.2f s, %.2f s\n", "  the same, CPU time", one.cpu, two.cpu);
    // On a busy machine two threads may get more than twice one thread's
    // share of the CPU, or less; the work they do does not change. With a
    // core for each, 2 threads would take two.cpu / 2.
    std::printf("%-50s %9.2f x\n", "  with a core for each thread", 2 * one.cpu / two.cpu);
    std::printf("\nload average after: %s (figures taken on a busy machine say little)\n", loadAverage().c_str());
    return 0;
}
