// bench_driver: how steadily the game runs and what it costs the machine,
// side by side with the floor that SDL itself sets on the same machine.
//
//     bench_driver [--seconds S] [--bin DIR] [--xserver-pid PID] [--scale N | --fullscreen]
//
// On the X display in DISPLAY it runs floor_bench (an empty SDL window
// ticking on the game's schedule), bare_loop (the game's loop with a square
// to move and no game) and then play_bench (the game under a scripted
// player) for S seconds each (default 20), starts each a few more
// times for the start-up time, runs play_bench once more to time keys from
// the X server to the screen (at least 200 shots), then runs the two Google
// Benchmark programs: tick_bench (one tick of game logic) and frame_bench
// (one frame drawn into a surface in memory). It prints one table: each
// figure for the game and the floor, their ratio, the goal and whether it is
// met and by how much.
//
// The parent takes the monotonic time just before fork; the child reports
// the monotonic time of its first frame on the screen, and everything else
// it recorded, on file descriptor 3. wait4 gives the child's CPU time and
// peak resident memory. With --xserver-pid, the X server's CPU time is read
// from /proc as well, the moment the child says its first tick runs and
// again when it says its run is over: every frame the game presents is
// work for the server too.
//
// With --scale N both windows are N times the playfield's size, with
// --fullscreen both cover the screen (the game's playfield then at the
// largest whole scale the screen holds), and the frame in memory is drawn
// at the game's scale: the figures of the game and its floor at that size.
//
// Programs are looked for in DIR, by default the directory of this program
// (the build's bin/). The exit status is 0 when every run worked, whether or
// not the goals are met; the goals are for people to read, not a test.
#include "bench/live_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    double seconds = 20.0;
    std::filesystem::path bin;
    pid_t xserver = 0;
    // What the live runs are given for their windows: --scale N or
    // --fullscreen, or nothing.
    std::vector<std::string> window;
};

[[noreturn]] void usage(const char* self) {
    std::fprintf(stderr, "usage: %s [--seconds S] [--bin DIR] [--xserver-pid PID] [--scale N | --fullscreen]\n",
                 self);
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    options.bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fullscreen" && options.window.empty()) {
            options.window = {arg};
            continue;
        }
        if (i + 1 >= argc) usage(argv[0]);
        char* end = nullptr;
        if (arg == "--scale" && options.window.empty()) {
            const long scale = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || scale < 1 || scale > 16) usage(argv[0]);
            options.window = {arg, std::to_string(scale)};
        } else if (arg == "--seconds") {
            options.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.seconds > 0)) usage(argv[0]);
        } else if (arg == "--bin") {
            options.bin = argv[++i];
        } else if (arg == "--xserver-pid") {
            options.xserver = static_cast<pid_t>(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || options.xserver <= 0) usage(argv[0]);
        } else {
            usage(argv[0]);
        }
    }
    return options;
}

// User + system time of another process so far, from /proc; -1 if unknown.
double processCpuSeconds(pid_t pid) {
    if (pid <= 0) return -1;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return -1;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double utime = -1;
    double stime = -1;
    // Fields from the third (state) on; utime and stime are the 14th and 15th.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14) utime = std::strtod(field.c_str(), nullptr);
        if (n == 15) stime = std::strtod(field.c_str(), nullptr);
    }
    if (utime < 0 || stime < 0) return -1;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// The X server's CPU time and the monotonic time at one moment.
struct XSample {
    double cpuSeconds = -1;
    std::int64_t ns = 0;
};

struct ChildRun {
    bool ok = false;
    std::string output;        // what it wrote on the captured descriptor
    std::int64_t startNs = 0;  // monotonic, just before fork
    double wallSeconds = 0;    // fork to exit
    rusage usage{};
    double xserverCpuSeconds = -1;  // fork to exit
    // When the child said its ticking part began and ended.
    std::optional<XSample> playStart;
    std::optional<XSample> playEnd;

    // The X server's CPU time per second while the child was ticking; NaN
    // if unknown.
    double xserverCpuPerSecond() const {
        if (!playStart || !playEnd || playStart->cpuSeconds < 0 || playEnd->cpuSeconds < 0 ||
            playEnd->ns <= playStart->ns) {
            return NAN;
        }
        return (playEnd->cpuSeconds - playStart->cpuSeconds) /
               (static_cast<double>(playEnd->ns - playStart->ns) * 1e-9);
    }
};

// Runs `argv`, capturing what it writes on descriptor `captured` (1 or 3),
// and kills it if it has not finished after `timeout` seconds.
ChildRun runChild(const std::vector<std::string>& argv, int captured, double timeout, pid_t xserver) {
    ChildRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("bench_driver: pipe");
        return run;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const double xBefore = processCpuSeconds(xserver);
    run.startNs = zk::bench::monotonicNs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("bench_driver: fork");
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        // dup2 leaves the copy open across exec; the originals close.
        if (dup2(fds[1], captured) < 0) _exit(127);
        execv(args[0], args.data());
        std::fprintf(stderr, "bench_driver: cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);

    const std::int64_t deadline = run.startNs + static_cast<std::int64_t>(timeout * 1e9);
    char buffer[4096];
    bool killed = false;
    for (;;) {
        const std::int64_t left = deadline - zk::bench::monotonicNs();
        if (left <= 0) {
            std::fprintf(stderr, "bench_driver: %s took too long; stopping it\n", argv[0].c_str());
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd wait{fds[0], POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child closed it: it has exited, or is exiting
        run.output.append(buffer, static_cast<std::size_t>(n));
        // The marks come while the child runs; the server's time is read
        // the moment one is seen.
        for (auto [mark, sample] : {std::pair{"mark play_start\n", &run.playStart},
                                    std::pair{"mark play_end\n", &run.playEnd}}) {
            if (!*sample && run.output.find(mark) != std::string::npos) {
                *sample = XSample{processCpuSeconds(xserver), zk::bench::monotonicNs()};
            }
        }
    }
    close(fds[0]);

    // The descriptor closes when the child exits, but a child could close
    // it and hang on: the deadline holds for the wait too.
    int status = 0;
    for (;;) {
        const pid_t waited = wait4(pid, &status, WNOHANG, &run.usage);
        if (waited == pid || (waited < 0 && errno != EINTR)) break;
        if (!killed && zk::bench::monotonicNs() > deadline) {
            std::fprintf(stderr, "bench_driver: %s took too long; stopping it\n", argv[0].c_str());
            kill(pid, SIGKILL);
            killed = true;
        }
        usleep(2000);
    }
    run.wallSeconds = static_cast<double>(zk::bench::monotonicNs() - run.startNs) * 1e-9;
    const double xAfter = processCpuSeconds(xserver);
    if (xBefore >= 0 && xAfter >= 0) run.xserverCpuSeconds = xAfter - xBefore;
    run.ok = !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok && !killed) {
        std::fprintf(stderr, "bench_driver: %s failed (%s %d)\n", argv[0].c_str(),
                     WIFEXITED(status) ? "exit status" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    }
    return run;
}

// The figures of one live run, by name.
struct LiveFigures {
    std::map<std::string, std::string> values;
    ChildRun run;

    double number(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? NAN : std::strtod(found->second.c_str(), nullptr);
    }
    std::string text(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? "?" : found->second;
    }
};

std::optional<LiveFigures> liveRun(const Options& options, const std::string& program, double seconds,
                                   const std::vector<std::string>& more = {}) {
    const std::string path = (options.bin / program).string();
    LiveFigures figures;
    std::vector<std::string> argv{path, "--seconds", std::to_string(seconds), "--report-fd", "3"};
    argv.insert(argv.end(), options.window.begin(), options.window.end());
    argv.insert(argv.end(), more.begin(), more.end());
    figures.run = runChild(argv, 3, seconds + 60, options.xserver);
    if (!figures.run.ok) return std::nullopt;
    std::istringstream lines(figures.run.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(0, space, "mark") != 0) {
            figures.values[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    return figures;
}

// The median of one benchmark's repetitions, from Google Benchmark's JSON:
// the field `field` of the entry named `name`_median.
double benchmarkMedian(const std::string& json, const std::string& name, const std::string& field) {
    const std::size_t entry = json.find("\"name\": \"" + name + "_median\"");
    if (entry == std::string::npos) return NAN;
    const std::size_t at = json.find("\"" + field + "\": ", entry);
    if (at == std::string::npos) return NAN;
    return std::strtod(json.c_str() + at + field.size() + 4, nullptr);
}

// The lowest of the repetitions themselves: the run least disturbed by
// whatever else the machine was doing.
double benchmarkBest(const std::string& json, const std::string& name, const std::string& field) {
    double best = NAN;
    const std::string key = "\"name\": \"" + name + "\",";
    for (std::size_t entry = json.find(key); entry != std::string::npos; entry = json.find(key, entry + 1)) {
        const std::size_t at = json.find("\"" + field + "\": ", entry);
        if (at == std::string::npos) break;
        const double value = std::strtod(json.c_str() + at + field.size() + 4, nullptr);
        if (std::isnan(best) || value < best) best = value;
    }
    return best;
}

std::optional<std::string> googleBenchmark(const Options& options, const std::string& program,
                                           const std::vector<std::string>& more = {}) {
    std::fprintf(stderr, "bench_driver: %s ...\n", program.c_str());
    // A quick run gets quick benchmarks too.
    const std::string minTime = options.seconds >= 10 ? "0.3" : "0.1";
    std::vector<std::string> argv{(options.bin / program).string(), "--benchmark_format=json",
                                  "--benchmark_repetitions=10", "--benchmark_display_aggregates_only=false",
                                  "--benchmark_min_time=" + minTime};
    argv.insert(argv.end(), more.begin(), more.end());
    const ChildRun run = runChild(argv, 1, 600, 0);
    if (!run.ok) return std::nullopt;
    return run.output;
}

double median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

constexpr int kExtraStarts = 10;

// This machine's speed swings by half within minutes, and the three long
// runs come one after another: the CPU figures are taken again in short
// runs of the floor, the bare loop and the game in turn, so that a swing
// falls on all three alike, and each turn gives a ratio. Not much shorter:
// the game's first seconds cost more (each reel text is rendered the first
// time it shows), and they would weigh more.
constexpr int kCpuTurns = 4;
constexpr double kCpuTurnSeconds = 10.0;

// The latency run measures at least this many shots, more on a longer run.
constexpr int kLeastLatencyShots = 200;
constexpr double kLatencyShotsPerSecond = 15;

// ---- the goals --------------------------------------------------------------
// Every goal that is relative is relative to the floor of the same run.

constexpr double kLatenessP99GoalMs = 1.0;
constexpr double kLatenessMaxGoalMs = 4.0;
// The game's CPU, and the X server's while it runs, at most this share of
// the floor's.
constexpr double kCpuGoalRatio = 0.4;
constexpr double kXServerCpuGoalRatio = 0.4;
constexpr double kMemoryGoalMb = 5.0;       // over the floor's peak
constexpr double kFirstFrameGoalMs = 15.0;  // over the floor's start-up
// A key-up is on the screen within one tick and a little: the tick that
// follows it, its frame, and the way through the X server.
constexpr double kTickPeriodMs = 15.625;
constexpr double kLatencyP99GoalMs = kTickPeriodMs + 2.0;
constexpr double kFrameGoalUs = 300.0;
constexpr double kTickGoalNs = 100.0;
// The goals these replaced, still shown for the trend.
constexpr double kEarlierCpuGoalRatio = 1.25;
constexpr double kEarlierMemoryGoalMb = 15.0;
constexpr double kEarlierFirstFrameGoalMs = 50.0;

// ---- the table --------------------------------------------------------------

struct Row {
    std::string figure;
    std::string game;
    std::string floor;
    std::string ratio;
    std::string goal;
    std::string verdict;
};

std::string fixed(double value, int decimals) {
    if (std::isnan(value)) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string ratioOf(double game, double floor) {
    if (std::isnan(game) || std::isnan(floor) || floor <= 0) return "";
    return fixed(game / floor, 2) + "x";
}

// "yes" or "NO", with how far the value is from `limit` (in `unit`).
std::string verdict(double value, double limit, int decimals, const std::string& unit) {
    if (std::isnan(value) || std::isnan(limit)) return "?";
    const double margin = limit - value;
    if (margin >= 0) return "yes, " + fixed(margin, decimals) + unit + " to spare";
    return "NO, " + fixed(-margin, decimals) + unit + " over";
}

void printTable(const std::vector<Row>& rows) {
    const char* headings[] = {"figure", "game", "floor", "ratio", "goal", "met"};
    std::size_t width[6] = {};
    auto fit = [&](int column, const std::string& cell) {
        // Width in characters: count UTF-8 lead bytes only.
        std::size_t n = 0;
        for (unsigned char c : cell) n += (c & 0xC0) != 0x80 ? 1 : 0;
        width[column] = std::max(width[column], n);
        return n;
    };
    for (int c = 0; c < 6; ++c) fit(c, headings[c]);
    for (const Row& r : rows) {
        fit(0, r.figure);
        fit(1, r.game);
        fit(2, r.floor);
        fit(3, r.ratio);
        fit(4, r.goal);
        fit(5, r.verdict);
    }
    auto printRow = [&](const std::string (&cells)[6]) {
        std::string line = "|";
        for (int c = 0; c < 6; ++c) {
            const std::size_t n = fit(c, cells[c]);
            const bool right = c >= 1 && c <= 3;
            const std::string pad(width[c] - n, ' ');
            line.append(" ");
            if (right) line.append(pad);
            line.append(cells[c]);
            if (!right) line.append(pad);
            line.append(" |");
        }
        std::printf("%s\n", line.c_str());
    };
    printRow({headings[0], headings[1], headings[2], headings[3], headings[4], headings[5]});
    std::string rule = "|";
    for (int c = 0; c < 6; ++c) rule.append(width[c] + 2, '-').append("|");
    std::printf("%s\n", rule.c_str());
    for (const Row& r : rows) printRow({r.figure, r.game, r.floor, r.ratio, r.goal, r.verdict});
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_driver: no DISPLAY; ./dev bench starts an Xvfb for it\n");
        return 2;
    }
    const std::string loadBefore = loadAverage();

    std::fprintf(stderr, "bench_driver: floor_bench, bare_loop, then play_bench, for %g s each ...\n",
                 options.seconds);
    const std::optional<LiveFigures> floor = liveRun(options, "floor_bench", options.seconds);
    const std::optional<LiveFigures> bare = liveRun(options, "bare_loop", options.seconds);
    const std::optional<LiveFigures> game = liveRun(options, "play_bench", options.seconds);

    // One start says little about start-up time, which a page fault or a
    // neighbour's burst can double: both programs are started a few more
    // times, in turn, for half a second each, and the median is taken.
    auto firstFrameMs = [](const LiveFigures& x) {
        return (x.number("first_frame_mono_ns") - static_cast<double>(x.run.startNs)) * 1e-6;
    };
    std::vector<double> floorStarts;
    std::vector<double> gameStarts;
    if (floor && game) {
        floorStarts.push_back(firstFrameMs(*floor));
        gameStarts.push_back(firstFrameMs(*game));
        std::fprintf(stderr, "bench_driver: %d more starts of each ...\n", kExtraStarts);
        for (int i = 0; i < kExtraStarts; ++i) {
            for (auto [program, starts] : {std::pair{"floor_bench", &floorStarts}, std::pair{"play_bench", &gameStarts}}) {
                const std::optional<LiveFigures> start = liveRun(options, program, 0.5);
                if (start) starts->push_back(firstFrameMs(*start));
            }
        }
    }

    // CPU in turns, each turn in another order of the three.
    std::vector<double> gameTurnRatios;
    std::vector<double> bareTurnRatios;
    if (floor && bare && game) {
        std::fprintf(stderr, "bench_driver: %d turns of floor_bench, bare_loop and play_bench, %g s each ...\n",
                     kCpuTurns, kCpuTurnSeconds);
        const std::array<std::array<const char*, 3>, 2> orders{
            {{"floor_bench", "bare_loop", "play_bench"}, {"play_bench", "bare_loop", "floor_bench"}}};
        for (int turn = 0; turn < kCpuTurns; ++turn) {
            std::map<std::string, double> cpu;
            for (const char* program : orders[static_cast<std::size_t>(turn % 2)]) {
                const std::optional<LiveFigures> run = liveRun(options, program, kCpuTurnSeconds);
                if (run) cpu[program] = run->number("cpu_play_ns") / run->number("play_ns");
            }
            if (cpu.size() != 3 || !(cpu["floor_bench"] > 0)) continue;
            gameTurnRatios.push_back(cpu["play_bench"] / cpu["floor_bench"]);
            bareTurnRatios.push_back(cpu["bare_loop"] / cpu["floor_bench"]);
        }
    }

    // Key to screen: a run of its own, with keys typed through the X server,
    // as long as it takes to time the shots (a ball is back in hand some 24
    // ticks after it was fired), within a generous limit.
    const int shots = std::max(kLeastLatencyShots,
                               static_cast<int>(std::lround(options.seconds * kLatencyShotsPerSecond)));
    std::fprintf(stderr, "bench_driver: play_bench, key-to-screen latency over %d shots ...\n", shots);
    const std::optional<LiveFigures> latency =
        liveRun(options, "play_bench", 60.0 + shots * 0.5, {"--latency-shots", std::to_string(shots)});

    const std::optional<std::string> tickJson = googleBenchmark(options, "tick_bench");
    // The frame in memory at the scale the game drew at.
    const std::string frameScale = game ? game->text("playfield_scale") : "1";
    const std::optional<std::string> frameJson =
        googleBenchmark(options, "frame_bench", {"--scale", frameScale == "?" ? "1" : frameScale});
    const std::string loadAfter = loadAverage();
    if (!floor || !bare || !game || !latency || !tickJson || !frameJson) {
        std::fprintf(stderr, "bench_driver: a run failed; no table\n");
        return 1;
    }

    auto both = [&](auto&& figure) { return std::pair{figure(*game), figure(*floor)}; };
    auto ms = [](double ns) { return ns * 1e-6; };
    std::vector<Row> rows;

    // Steadiness: how late each tick ran against its place on the grid.
    for (const auto& [key, label, limit] :
         {std::tuple{"late_median_ns", "tick lateness, median (ms)", static_cast<double>(NAN)},
          std::tuple{"late_p99_ns", "tick lateness, p99 (ms)", kLatenessP99GoalMs},
          std::tuple{"late_max_ns", "tick lateness, max (ms)", kLatenessMaxGoalMs}}) {
        // A copy: clang 14 cannot capture a structured binding.
        const std::string figure = key;
        const auto [g, f] = both([&](const LiveFigures& x) { return ms(x.number(figure)); });
        Row row{label, fixed(g, 3), fixed(f, 3), ratioOf(g, f), "", ""};
        if (!std::isnan(limit)) {
            row.goal = "<= " + fixed(limit, 0) + " ms";
            row.verdict = verdict(g, limit, 3, " ms");
        }
        rows.push_back(row);
    }
    {
        auto delivered = [](const LiveFigures& x) {
            return x.text("ticks") + " / " + x.text("expected_ticks");
        };
        const double drift = game->number("ticks") - game->number("expected_ticks");
        const double floorDrift = floor->number("ticks") - floor->number("expected_ticks");
        rows.push_back({"ticks delivered / due", delivered(*game), delivered(*floor), "", "drift 0",
                        drift == 0 ? "yes" : "NO, " + fixed(drift, 0) + " ticks"});
        rows.push_back({"  drift (ticks)", fixed(drift, 0), fixed(floorDrift, 0), "", "", ""});
        rows.push_back({"  grid laid afresh by a stall", game->text("grid_restarts"), floor->text("grid_restarts"),
                        "", "", ""});
    }

    // Key to screen, from the latency run.
    {
        const double p50 = ms(latency->number("latency_p50_ns"));
        const double p99 = ms(latency->number("latency_p99_ns"));
        rows.push_back({"key-up to screen, p50 (ms)", fixed(p50, 2), "-", "", "", ""});
        rows.push_back({"key-up to screen, p99 (ms)", fixed(p99, 2), "-", "",
                        "<= 1 tick + 2 (" + fixed(kLatencyP99GoalMs, 3) + ")",
                        verdict(p99, kLatencyP99GoalMs, 2, " ms")});
        rows.push_back({"  p90, max (ms)",
                        fixed(ms(latency->number("latency_p90_ns")), 2) + ", " +
                            fixed(ms(latency->number("latency_max_ns")), 2),
                        "-", "", "", ""});
        rows.push_back({"  shots timed / wanted", fixed(latency->number("latency_samples"), 0) + " / " + std::to_string(shots),
                        "-", "", "", ""});
    }

    // Cost to the machine.
    {
        const auto [g, f] = both([](const LiveFigures& x) {
            return x.number("cpu_play_ns") * 1e-6 / (x.number("play_ns") * 1e-9);
        });
        const double limit = kCpuGoalRatio * f;
        rows.push_back({"CPU per second of play (ms/s)", fixed(g, 2), fixed(f, 2), ratioOf(g, f),
                        "<= " + fixed(kCpuGoalRatio, 1) + " x floor (" + fixed(limit, 2) + ")",
                        verdict(g, limit, 2, " ms/s")});
        const double earlier = kEarlierCpuGoalRatio * f;
        rows.push_back({"  earlier goal", "", "", "",
                        "<= " + fixed(kEarlierCpuGoalRatio, 2) + " x floor (" + fixed(earlier, 2) + ")",
                        verdict(g, earlier, 2, " ms/s")});
        const auto [gt, ft] = both([](const LiveFigures& x) {
            return x.number("cpu_play_ns") * 1e-3 / x.number("ticks");
        });
        rows.push_back({"  CPU per tick (us)", fixed(gt, 1), fixed(ft, 1), ratioOf(gt, ft), "", ""});
        // What any window ticking the game's way costs here: the part of
        // the game's CPU that no drawing of it can take away.
        const double bt = bare->number("cpu_play_ns") * 1e-3 / bare->number("ticks");
        rows.push_back({"  the loop alone, bare_loop (us per tick)", fixed(bt, 1), fixed(ft, 1), ratioOf(bt, ft), "",
                        ""});
        // The same ratios from the short runs in turns: the median, and the
        // lowest and highest turn.
        auto turns = [](const std::vector<double>& ratios) {
            if (ratios.empty()) return std::string("-");
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            return fixed(median(ratios), 2) + "x (" + fixed(*low, 2) + "-" + fixed(*high, 2) + ")";
        };
        const double turnMedian = gameTurnRatios.empty() ? NAN : median(gameTurnRatios);
        rows.push_back({"  game / floor in " + std::to_string(gameTurnRatios.size()) + " turns", "", "",
                        turns(gameTurnRatios), "<= " + fixed(kCpuGoalRatio, 1) + " x",
                        verdict(turnMedian, kCpuGoalRatio, 2, "x")});
        rows.push_back({"  bare_loop / floor in " + std::to_string(bareTurnRatios.size()) + " turns", "", "",
                        turns(bareTurnRatios), "", ""});
        const auto [gw, fw] = both([](const LiveFigures& x) {
            return (seconds(x.run.usage.ru_utime) + seconds(x.run.usage.ru_stime)) * 1e3;
        });
        rows.push_back({"  CPU whole process, wait4 (ms)", fixed(gw, 0), fixed(fw, 0), ratioOf(gw, fw), "", ""});
        const auto [gs, fs] = both([](const LiveFigures& x) { return x.number("cpu_start_ns") * 1e-6; });
        rows.push_back({"  CPU before the first tick (ms)", fixed(gs, 0), fixed(fs, 0), ratioOf(gs, fs), "", ""});
    }
    if (options.xserver > 0) {
        const auto [g, f] = both([](const LiveFigures& x) { return x.run.xserverCpuPerSecond() * 1e3; });
        const double limit = kXServerCpuGoalRatio * f;
        rows.push_back({"X server CPU per second of play (ms/s)", fixed(g, 2), fixed(f, 2), ratioOf(g, f),
                        "<= " + fixed(kXServerCpuGoalRatio, 1) + " x floor (" + fixed(limit, 2) + ")",
                        verdict(g, limit, 2, " ms/s")});
        const auto [gx, fx] = both([](const LiveFigures& x) {
            return x.run.xserverCpuSeconds * 1e3 / x.run.wallSeconds;
        });
        rows.push_back({"  fork to exit (ms/s)", fixed(gx, 2), fixed(fx, 2), ratioOf(gx, fx), "", ""});
    }
    {
        const auto [g, f] = both([](const LiveFigures& x) {
            return static_cast<double>(x.run.usage.ru_maxrss) * 1024.0 * 1e-6;
        });
        const double limit = f + kMemoryGoalMb;
        rows.push_back({"peak resident memory (MB)", fixed(g, 1), fixed(f, 1), ratioOf(g, f),
                        "<= floor + " + fixed(kMemoryGoalMb, 0) + " (" + fixed(limit, 1) + ")",
                        verdict(g, limit, 1, " MB")});
        const double earlier = f + kEarlierMemoryGoalMb;
        rows.push_back({"  earlier goal", "", "", "",
                        "<= floor + " + fixed(kEarlierMemoryGoalMb, 0) + " (" + fixed(earlier, 1) + ")",
                        verdict(g, earlier, 1, " MB")});
    }
    {
        const double g = median(gameStarts);
        const double f = median(floorStarts);
        const double limit = f + kFirstFrameGoalMs;
        rows.push_back({"exec to first frame shown, median of " + std::to_string(gameStarts.size()) + " (ms)",
                        fixed(g, 1), fixed(f, 1), ratioOf(g, f),
                        "<= floor + " + fixed(kFirstFrameGoalMs, 0) + " (" + fixed(limit, 1) + ")",
                        verdict(g, limit, 1, " ms")});
        const double earlier = f + kEarlierFirstFrameGoalMs;
        rows.push_back({"  earlier goal", "", "", "",
                        "<= floor + " + fixed(kEarlierFirstFrameGoalMs, 0) + " (" + fixed(earlier, 1) + ")",
                        verdict(g, earlier, 1, " ms")});
        const double gBest = gameStarts.empty() ? NAN : *std::min_element(gameStarts.begin(), gameStarts.end());
        const double fBest = floorStarts.empty() ? NAN : *std::min_element(floorStarts.begin(), floorStarts.end());
        rows.push_back({"  fastest start (ms)", fixed(gBest, 1), fixed(fBest, 1), ratioOf(gBest, fBest), "", ""});
    }

    // The frame.
    {
        const auto [g, f] = both([](const LiveFigures& x) { return x.number("frame_median_ns") * 1e-3; });
        rows.push_back({"tick to frame on the display, median (us)", fixed(g, 0), fixed(f, 0), ratioOf(g, f),
                        "<= " + fixed(kFrameGoalUs, 0) + " us", verdict(g, kFrameGoalUs, 0, " us")});
        const auto [gm, fm] = both([](const LiveFigures& x) { return x.number("frame_mean_ns") * 1e-3; });
        rows.push_back({"  mean (us)", fixed(gm, 0), fixed(fm, 0), ratioOf(gm, fm), "", ""});
        const auto [gp, fp] = both([](const LiveFigures& x) { return x.number("frame_p99_ns") * 1e-3; });
        rows.push_back({"  p99 (us)", fixed(gp, 0), fixed(fp, 0), ratioOf(gp, fp), "", ""});
    }
    {
        const double g = benchmarkMedian(*frameJson, "BM_TickAndFrame", "cpu_time");
        const double f = benchmarkMedian(*frameJson, "BM_EmptyFrame", "cpu_time");
        const double whole = benchmarkMedian(*frameJson, "BM_PlayfieldFrame", "cpu_time");
        rows.push_back({"tick + changed rectangles, in memory (us)", fixed(g, 1), fixed(f, 1), ratioOf(g, f),
                        "<= " + fixed(kFrameGoalUs, 0) + " us", verdict(g, kFrameGoalUs, 1, " us")});
        const double gBest = benchmarkBest(*frameJson, "BM_TickAndFrame", "cpu_time");
        const double fBest = benchmarkBest(*frameJson, "BM_EmptyFrame", "cpu_time");
        rows.push_back({"  best of 10 runs (us)", fixed(gBest, 1), fixed(fBest, 1), ratioOf(gBest, fBest), "", ""});
        rows.push_back({"  whole playfield drawn afresh (us)", fixed(whole, 1), fixed(f, 1), ratioOf(whole, f), "",
                        ""});
    }
    {
        // The counter is a rate inverted: seconds per tick.
        const double g = benchmarkMedian(*tickJson, "BM_Timer1_Timer", "ns_per_tick") * 1e9;
        rows.push_back({"one tick of game logic (ns)", fixed(g, 1), "-", "", "<= " + fixed(kTickGoalNs, 0) + " ns",
                        verdict(g, kTickGoalNs, 1, " ns")});
        const double best = benchmarkBest(*tickJson, "BM_Timer1_Timer", "ns_per_tick") * 1e9;
        rows.push_back({"  best of 10 runs (ns)", fixed(best, 1), "-", "", "", ""});
    }

    std::printf("\nゾルカミナン benchmarks: %g s of ticks each, display %s\n", options.seconds, display);
    std::printf("drawing: game %s; floor %s\n", game->text("drawing").c_str(), floor->text("drawing").c_str());
    std::string asked;
    for (const std::string& word : options.window) asked += " " + word;
    std::printf("windows%s: game %s, the playfield at %sx; floor %s\n", asked.c_str(), game->text("window").c_str(),
                game->text("playfield_scale").c_str(), floor->text("window").c_str());
    std::printf("load average (1/5/15 min) %s before, %s after; %ld CPUs\n\n", loadBefore.c_str(),
                loadAfter.c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    printTable(rows);
    std::printf(
        "\nThe game's run: %s shots, %s games ended (%s game-over boxes closed, up %s ms in all, not counted as "
        "due ticks), %s spins; a ball in flight on %s%% of ticks (%s on average), the reels turning on %s%% of "
        "them.\n",
        fixed(game->number("shots"), 0).c_str(), fixed(game->number("game_overs"), 0).c_str(),
        fixed(game->number("boxes_closed"), 0).c_str(), fixed(game->number("box_open_ms"), 0).c_str(),
        fixed(game->number("spins"), 0).c_str(),
        fixed(game->number("ticks_with_ball_pct"), 0).c_str(), fixed(game->number("balls_in_flight_mean"), 1).c_str(),
        fixed(game->number("ticks_spinning_pct"), 0).c_str());
    std::printf(
        "The latency run: %s shots in %s s of play, %s games ended; not timed: %s never seen in the lane, %s "
        "fired by a key-up that was not the hand's, %s sent while the typing thread was held up; the focus given "
        "back to the game window %s times; tick lateness p99 %s ms, max %s ms; fastest sample %s ms.\n",
        fixed(latency->number("shots"), 0).c_str(), fixed(latency->number("play_ns") * 1e-9, 1).c_str(),
        fixed(latency->number("game_overs"), 0).c_str(), fixed(latency->number("latency_lost"), 0).c_str(),
        fixed(latency->number("latency_stolen"), 0).c_str(), fixed(latency->number("latency_disturbed"), 0).c_str(),
        fixed(latency->number("latency_focus_moves"), 0).c_str(),
        fixed(ms(latency->number("late_p99_ns")), 3).c_str(), fixed(ms(latency->number("late_max_ns")), 3).c_str(),
        fixed(ms(latency->number("latency_min_ns")), 2).c_str());
    // The game's own box is the only thing that covers its window or takes
    // its keyboard on a private display: once at the start and once per
    // game over.
    for (const auto& [name, run] : {std::pair{"game's", &*game}, std::pair{"latency", &*latency}}) {
        const double overs = run->number("game_overs");
        const double exposed = run->number("window_exposed");
        const double lost = run->number("window_focus_lost");
        if (exposed > overs + 1 || lost > overs) {
            std::printf(
                "WARNING: in the %s run the game window was uncovered %s times and lost the keyboard %s times, "
                "more than its own %s boxes explain: another client was using the display, and the figures say "
                "little.\n",
                name, fixed(exposed, 0).c_str(), fixed(lost, 0).c_str(), fixed(overs, 0).c_str());
        }
    }
    auto worstTick = [](const LiveFigures& x) {
        std::string where = "tick " + x.text("late_max_tick") + " of " + x.text("ticks");
        if (x.number("late_max_after_gap") >= 0) {
            where += ", " + x.text("late_max_after_gap") + " after a fresh start of the ticks";
        }
        return where;
    };
    std::printf("Largest lateness: game at %s; floor at %s.\n", worstTick(*game).c_str(),
                worstTick(*floor).c_str());
    std::printf(
        "Key-up to screen: a Down key-up typed with XTest through the X server, to the first frame handed to the "
        "display that shows the fired ball in the launch lane.\n"
        "X server CPU: from the first tick to the end of the run. First frame: the first frame presented while "
        "the window is shown.\n"
        "Turns: each of the three run for %g s in turn, %d times, every other turn in the opposite order; each "
        "turn's ratio of CPU per second of play, the median and the lowest and highest.\n"
        "The loop alone: bare_loop starts SDL as the game does, wakes on the game's ticks, reads the events and "
        "hands the display a square it moves, the game's way; the game's CPU above it is its tick and frame.\n"
        "Tick to frame on the display: the game's includes its tick (~0.1 us) and hands only the changed "
        "rectangles over; the floor clears and presents the whole window.\n"
        "In memory (Google Benchmark, median of 10 runs of CPU time, no display): one busy tick plus the "
        "rectangles it changed (game), the surface filled black (floor).\n",
        kCpuTurnSeconds, kCpuTurns);
    return 0;
}
