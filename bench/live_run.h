// What a live run under a real display records, shared by the game under
// its scripted player (play_bench) and the empty SDL program that sets the
// floor (floor_bench), so both are measured by the very same code.
//
// A run lasts a given number of seconds of ticks. It records, per tick, how
// late the tick ran against its place on the 64 Hz grid; per frame, how long
// drawing and presenting took; the process's own CPU time at the first tick
// and at the end; and the monotonic time of the first frame shown on the
// screen. At the end it writes one "key value" line per figure to a file
// descriptor that bench_driver reads, which adds what only the parent can
// see (wait4's rusage, the time of exec).
//
// On the same descriptor it says, as they happen, when the first tick runs
// ("mark play_start") and when the run is over ("mark play_end"), so that
// the driver can read the X server's CPU time over exactly the ticking part
// of the run, start-up and shut-down left out.
//
// Both programs take the same options:
//
//     --seconds S      how long to tick (default 20)
//     --report-fd N    where the figures go (default 1, standard output)
//     --scale N        a window N times the playfield's size (default 1)
//     --fullscreen     a window over the whole screen, as the desktop's
//                      fullscreen makes it
#pragma once

#include "ui/contract/tick_schedule.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zk::bench {

using ui::TickClock;

struct RunOptions {
    double seconds = 20.0;
    int reportFd = 1;
    // play_bench only: measure key-to-screen latency over this many shots
    // instead of playing (0: play).
    int latencyShots = 0;
    // The window: `scale` times the playfield's size, or the whole screen.
    int scale = 1;
    bool fullscreen = false;
    // play_bench only: without the gamepad watch's wake-ups.
    bool noPadWatch = false;
};

// Exits with a usage line on anything it does not know: these are tools for
// developers, run by bench_driver. `latency` (play_bench) accepts its own
// --latency-shots and --no-pad-watch too.
inline RunOptions parseRunOptions(int argc, char** argv, bool latency = false) {
    auto usage = [&] {
        std::fprintf(stderr, "usage: %s [--seconds S] [--report-fd N] [--scale N | --fullscreen]%s\n", argv[0],
                     latency ? " [--latency-shots N] [--no-pad-watch]" : "");
        std::exit(2);
    };
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        if (latency && arg == "--no-pad-watch") {
            options.noPadWatch = true;
            continue;
        }
        if (i + 1 >= argc) usage();
        char* end = nullptr;
        if (arg == "--scale") {
            options.scale = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || options.scale < 1 || options.scale > 16) usage();
        } else if (arg == "--seconds") {
            options.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.seconds > 0)) usage();
        } else if (arg == "--report-fd") {
            options.reportFd = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || options.reportFd < 0) usage();
        } else if (latency && arg == "--latency-shots") {
            options.latencyShots = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || options.latencyShots <= 0) usage();
        } else {
            usage();
        }
    }
    if (options.fullscreen && options.scale != 1) usage();
    // Checked now, before the display's connection can take the number:
    // the marks written during the run would go into the X protocol.
    if (fcntl(options.reportFd, F_GETFD) == -1) {
        std::fprintf(stderr, "%s: --report-fd %d is not an open descriptor\n", argv[0], options.reportFd);
        std::exit(2);
    }
    return options;
}

inline std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// User + system time of the whole process, all its threads included (the
// benches' hands that close the box or type keys run threads of their own).
inline std::int64_t processCpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ns = [](const timeval& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 +
               static_cast<std::int64_t>(t.tv_usec) * 1'000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Nearest-rank percentile of `values` (which it sorts); 0 for none.
inline std::int64_t percentile(std::vector<std::int64_t>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Writes all of `text` to `fd`, as far as the descriptor takes it.
inline void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) break;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

class LiveRecorder {
public:
    // `markFd` gets the marks of the start and end of the ticking part.
    LiveRecorder(double seconds, int markFd)
        : length_(std::chrono::duration_cast<TickClock::duration>(std::chrono::duration<double>(seconds))),
          markFd_(markFd) {
        // Room for every sample up front, so recording never allocates
        // while the run is being measured.
        const auto expected = static_cast<std::size_t>(seconds * 64.0 * 1.25) + 256;
        lateness_.reserve(expected);
        frames_.reserve(expected);
    }

    // The first frame is on the screen: presented while the window was
    // shown. Only the first call counts.
    void firstFrameShown() {
        if (firstFrameNs_ == 0) firstFrameNs_ = monotonicNs();
    }
    bool firstFrameWasShown() const { return firstFrameNs_ != 0; }

    // A tick runs now, at `actual`, for its deadline `scheduled`.
    void tick(TickClock::time_point scheduled, TickClock::time_point actual) {
        if (done_) return;
        if (ticks_ == 0) {
            writeAll(markFd_, "mark play_start\n");
            cpuAtStartNs_ = processCpuNs();
            start_ = scheduled;
            expected_ = 1;
        } else {
            const auto gap = scheduled - lastScheduled_;
            if (excuseNextGap_) {
                // The grid was laid afresh on purpose (the game-over box):
                // the time in between was nobody's to tick.
                expected_ += 1;
                excused_ += 1;
            } else {
                // Every grid slot between the two deadlines was due; a
                // stall that made the schedule lay a fresh grid shows here
                // as slots that never got their tick.
                const auto slots = std::llround(std::chrono::duration<double>(gap) /
                                                std::chrono::duration<double>(ui::kTickPeriod));
                expected_ += std::max<long long>(slots, 1);
                if (gap != ui::kTickPeriod) restarts_ += 1;
            }
        }
        if (excuseNextGap_ && ticks_ > 0) lastExcusedTick_ = ticks_;
        excuseNextGap_ = false;
        const std::int64_t late = std::chrono::duration_cast<std::chrono::nanoseconds>(actual - scheduled).count();
        if (lateness_.empty() || late > maxLate_) {
            // Where the worst tick fell tells a hiccup of the machine from
            // one of the game's own moments (the first ticks, a game over).
            maxLate_ = late;
            maxLateTick_ = ticks_;
            maxLateSinceGap_ = lastExcusedTick_ < 0 ? -1 : ticks_ - lastExcusedTick_;
        }
        ++ticks_;
        lastScheduled_ = scheduled;
        lateness_.push_back(late);
        inFrame_ = true;
        frameStart_ = TickClock::now();
    }

    // The grid is about to be laid afresh for a reason that is not a stall.
    void excuseNextGap() { excuseNextGap_ = true; }

    // A frame has been presented; only frames that follow a tick are timed.
    // Returns true once the run has lasted its length.
    bool frameDone() {
        const TickClock::time_point now = TickClock::now();
        if (inFrame_) {
            frames_.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now - frameStart_).count());
            inFrame_ = false;
        }
        if (ticks_ == 0 || now - start_ < length_) return false;
        finish();
        return true;
    }

    // Ends the run now, before its length if need be (a run that counts
    // something other than seconds).
    void finish() {
        if (done_ || ticks_ == 0) return;
        done_ = true;
        end_ = TickClock::now();
        cpuAtEndNs_ = processCpuNs();
        writeAll(markFd_, "mark play_end\n");
    }

    bool done() const { return done_; }
    std::int64_t ticks() const { return ticks_; }

    // Writes the figures, then the caller's own lines (`extra`, each
    // "key value\n"). `drawing` says how the program puts its frames on the
    // screen.
    void report(int fd, std::string_view drawing, const std::string& extra) {
        // Slots due after the last tick but before the end were missed too.
        const auto tail = static_cast<std::int64_t>((end_ - lastScheduled_) / ui::kTickPeriod);
        const std::int64_t expected = expected_ + tail;
        const double playNs = std::chrono::duration<double, std::nano>(end_ - start_).count();
        double frameMean = 0;
        for (std::int64_t f : frames_) frameMean += static_cast<double>(f);
        if (!frames_.empty()) frameMean /= static_cast<double>(frames_.size());

        std::string out;
        auto line = [&](std::string_view key, auto value) {
            out.append(key).append(" ").append(std::to_string(value)).append("\n");
        };
        out.append("drawing ").append(drawing).append("\n");
        line("ticks", ticks_);
        line("expected_ticks", expected);
        line("grid_restarts", restarts_);
        line("excused_gaps", excused_);
        line("late_median_ns", percentile(lateness_, 50));
        line("late_p99_ns", percentile(lateness_, 99));
        line("late_max_ns", maxLate_);
        line("late_max_tick", maxLateTick_);
        line("late_max_after_gap", maxLateSinceGap_);
        line("play_ns", static_cast<std::int64_t>(playNs));
        line("cpu_start_ns", cpuAtStartNs_);
        line("cpu_play_ns", cpuAtEndNs_ - cpuAtStartNs_);
        line("frames", static_cast<std::int64_t>(frames_.size()));
        line("frame_mean_ns", static_cast<std::int64_t>(frameMean));
        line("frame_median_ns", percentile(frames_, 50));
        line("frame_p99_ns", percentile(frames_, 99));
        line("first_frame_mono_ns", firstFrameNs_);
        out.append(extra);
        writeAll(fd, out);
    }

private:
    TickClock::duration length_;
    int markFd_;
    std::vector<std::int64_t> lateness_;  // ns, one per tick
    std::vector<std::int64_t> frames_;    // ns from the tick to the presented frame
    std::int64_t ticks_ = 0;
    std::int64_t expected_ = 0;
    std::int64_t restarts_ = 0;
    std::int64_t excused_ = 0;
    std::int64_t lastExcusedTick_ = -1;  // the first tick on a grid laid afresh on purpose
    std::int64_t maxLate_ = 0;
    std::int64_t maxLateTick_ = 0;
    std::int64_t maxLateSinceGap_ = -1;
    bool excuseNextGap_ = false;
    bool inFrame_ = false;
    bool done_ = false;
    TickClock::time_point start_{};
    TickClock::time_point end_{};
    TickClock::time_point lastScheduled_{};
    TickClock::time_point frameStart_{};
    std::int64_t firstFrameNs_ = 0;
    std::int64_t cpuAtStartNs_ = 0;
    std::int64_t cpuAtEndNs_ = 0;
};

}  // namespace zk::bench
