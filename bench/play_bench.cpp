// play_bench: the real game window under a scripted player, measured.
//
// The program builds the game's own GameWindow and runs its own loop; a
// LoopObserver watches every tick and frame and plays through SDL events,
// the same path the keyboard takes. The player fires without pause: it
// presses the Down arrow as soon as the ball whose turn it is stands ready,
// holds it for 0 to 12 ticks and lets go. Holds of 2 to 8 ticks drop the
// ball over the pockets, where it can start a spin; shorter ones leave it
// in the lane's bend and longer ones run it down the right side. Three
// presses in four are held 2 to 8 ticks, so the reels turn a good part of
// the time, and the rest anywhere from 0 to 12, so every road is taken. It never presses
// with no ball in hand, but no holding pattern keeps a count up for long,
// so games end: the game-over box is closed with Return, as a player would,
// and the next key starts a new game. That keeps every part of the window
// at work the whole run: five balls, the pockets, the reels and both labels,
// the title panel and the box now and then.
//
//     play_bench [--seconds S] [--report-fd N]
//
// It must run beside the game's pictures (bin/ next to share/zorukaminan),
// on an X display. What it reports is described in bench/live_run.h; it
// adds how busy the run kept the game.
#define SDL_MAIN_HANDLED
#include "bench/live_run.h"
#include "ui/game_window.h"
#include "ui/pictures.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace {

using zk::ui::TickClock;

// Closes the game-over box with Return. The box holds the loop's thread
// until it is closed, so the hand that closes it is another thread, which
// watches the display over a connection of its own. It sleeps until it is
// told a box is coming, then looks for the box every millisecond; once the
// box is shown it types Return as an SDL key event for no window in
// particular (what a box of the game's own, running SDL's event queue,
// takes as typed at it). A box that is still there 50 ms later gets Return
// as an X key event sent to its window instead (what SDL's own X11 message
// box reads), and so on in turn until it goes.
class BoxCloser {
public:
    BoxCloser() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) throw zk::ui::Error("play_bench: cannot open the display for the box closer");
        // A window can go between listing it and reading its name; the
        // error that brings is expected on this connection, and any other
        // connection's errors go where they went before.
        ours_ = display_;
        previousHandler_ = XSetErrorHandler(&BoxCloser::onXError);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
        thread_ = std::thread([this] { work(); });
    }
    ~BoxCloser() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        XCloseDisplay(display_);
    }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    // A box titled `title` is about to open.
    void expect(const char* title) {
        {
            std::lock_guard lock(mutex_);
            title_ = title;
            pending_ = true;
        }
        wake_.notify_one();
    }

    int closed() const { return closed_.load(); }
    // How long the boxes were up, from the moment one was announced to the
    // moment it was seen gone, all told.
    double openMilliseconds() const { return static_cast<double>(openNs_.load()) * 1e-6; }

private:
    void work() {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) return;
            const std::string title = title_;
            lock.unlock();
            const Clock::time_point armed = Clock::now();
            const Clock::time_point giveUp = armed + std::chrono::seconds(10);
            Clock::time_point lastTry{};
            int tries = 0;
            bool gone = false;
            while (!gone && Clock::now() < giveUp) {
                const Window box = find(title);
                if (box == None) {
                    gone = tries > 0;
                } else if (tries == 0 || Clock::now() - lastTry > std::chrono::milliseconds(50)) {
                    if (tries % 2 == 0) {
                        typeReturnToSdl();
                    } else {
                        typeReturnToX(box);
                    }
                    ++tries;
                    lastTry = Clock::now();
                }
                if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!gone) {
                // The loop is stuck behind a box nobody can close: say so and
                // let bench_driver see a failed run rather than a hang.
                std::fprintf(stderr, "play_bench: could not close the \"%s\" box\n", title.c_str());
                std::_Exit(3);
            }
            openNs_.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - armed).count());
            closed_.fetch_add(1);
            lock.lock();
            pending_ = false;
        }
    }

    static int onXError(Display* display, XErrorEvent* error) {
        if (display == ours_) return 0;
        return previousHandler_ != nullptr ? previousHandler_(display, error) : 0;
    }

    static void typeReturnToSdl() {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.type = type;
            event.key.windowID = 0;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = SDLK_RETURN;
            event.key.keysym.scancode = SDL_SCANCODE_RETURN;
            SDL_PushEvent(&event);
        }
    }

    // The top-level window that is shown and named `title`; SDL names its
    // box in UTF-8 (_NET_WM_NAME), which XFetchName does not read.
    Window find(const std::string& title) {
        Window root = DefaultRootWindow(display_);
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = None;
        if (XQueryTree(display_, root, &root, &parent, &children, &count) == 0) return None;
        for (unsigned i = 0; i < count && found == None; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* name = nullptr;
            if (XGetWindowProperty(display_, children[i], netWmName_, 0, 256, False, utf8String_, &type,
                                   &format, &items, &after, &name) == Success &&
                name != nullptr) {
                if (title == reinterpret_cast<const char*>(name)) {
                    XWindowAttributes attributes{};
                    if (XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable) {
                        found = children[i];
                    }
                }
                XFree(name);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    void typeReturnToX(Window box) {
        XKeyEvent key{};
        key.display = display_;
        key.window = box;
        key.root = DefaultRootWindow(display_);
        key.subwindow = None;
        key.time = CurrentTime;
        key.same_screen = True;
        key.keycode = XKeysymToKeycode(display_, XK_Return);
        key.type = KeyPress;
        XSendEvent(display_, box, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
        key.type = KeyRelease;
        XSendEvent(display_, box, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
        XFlush(display_);
    }

    static inline Display* ours_ = nullptr;
    static inline XErrorHandler previousHandler_ = nullptr;

    Display* display_;
    Atom netWmName_ = None;
    Atom utf8String_ = None;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string title_;
    bool pending_ = false;
    bool stopping_ = false;
    std::atomic<int> closed_{0};
    std::atomic<std::int64_t> openNs_{0};
};

void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&event);
}

void pressAndRelease(SDL_Keycode sym, SDL_Scancode scancode) {
    pushKey(SDL_KEYDOWN, sym, scancode);
    pushKey(SDL_KEYUP, sym, scancode);
}

// The player and the watch on the loop.
class ScriptedPlayer final : public zk::ui::LoopObserver {
public:
    ScriptedPlayer(zk::ui::GameWindow& window, zk::bench::LiveRecorder& recorder, BoxCloser& closer)
        : window_(window), recorder_(recorder), closer_(closer) {}

    void onTick(TickClock::time_point scheduled, TickClock::time_point actual) override {
        if (recorder_.done()) return;
        const zk::Form1& game = window_.game();
        tally(game);
        // Keys pushed now reach the game right after this tick's frame.
        if (game.started == 1) play(game);
        recorder_.tick(scheduled, actual);
    }

    void onFrame() override {
        const zk::Form1& game = window_.game();
        if (game.started == 1 && game.shownBalls < 1) {
            // The tick has just counted the last ball and is about to show
            // the game-over box; the ticks start on a fresh grid after it.
            closer_.expect("GAME OVER");
            recorder_.excuseNextGap();
            holding_ = false;
            ++gameOvers_;
        } else if (game.started == 0 && !quitting_) {
            // The title panel, at the start or after a game over: any key
            // starts the next game, and the ticks with it.
            pressAndRelease(SDLK_SPACE, SDL_SCANCODE_SPACE);
            recorder_.excuseNextGap();
        }
        if (recorder_.frameDone() && !quitting_) {
            quitting_ = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

    std::string report() const {
        const double ticks = static_cast<double>(ticks_ > 0 ? ticks_ : 1);
        std::string out;
        auto line = [&](const char* key, double value) {
            char text[96];
            std::snprintf(text, sizeof text, "%s %.3f\n", key, value);
            out += text;
        };
        line("shots", shots_);
        line("game_overs", gameOvers_);
        line("boxes_closed", closer_.closed());
        line("box_open_ms", closer_.openMilliseconds());
        line("spins", spins_);
        line("ticks_with_ball_pct", 100.0 * static_cast<double>(ticksWithBall_) / ticks);
        line("balls_in_flight_mean", static_cast<double>(ballTicks_) / ticks);
        line("ticks_spinning_pct", 100.0 * static_cast<double>(ticksSpinning_) / ticks);
        return out;
    }

private:
    void play(const zk::Form1& game) {
        if (holding_) {
            if (--holdLeft_ <= 0) release();
            return;
        }
        if (game.ballMode[game.nextBall] != zk::Ready || game.ballsInHand < 1) return;
        pushKey(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN);
        holding_ = true;
        holdLeft_ = overPockets_(random_) ? pocketHold_(random_) : anyHold_(random_);
        if (holdLeft_ == 0) release();
    }

    void release() {
        pushKey(SDL_KEYUP, SDLK_DOWN, SDL_SCANCODE_DOWN);
        holding_ = false;
        ++shots_;
    }

    // How busy the game is, from the state each tick starts from.
    void tally(const zk::Form1& game) {
        if (game.started == 0) return;
        ++ticks_;
        int inFlight = 0;
        for (zk::Number mode : game.ballMode) inFlight += mode != zk::Ready ? 1 : 0;
        ballTicks_ += inFlight;
        ticksWithBall_ += inFlight > 0 ? 1 : 0;
        ticksSpinning_ += game.spinning != 0 ? 1 : 0;
        if (game.spinning != 0 && !wasSpinning_) ++spins_;
        wasSpinning_ = game.spinning != 0;
    }

    zk::ui::GameWindow& window_;
    zk::bench::LiveRecorder& recorder_;
    BoxCloser& closer_;
    // A fixed seed: every run plays the same hand (the game's own chance
    // still comes from the clock, as in play).
    std::mt19937 random_{20240613};
    std::bernoulli_distribution overPockets_{0.75};
    std::uniform_int_distribution<int> pocketHold_{2, 8};
    std::uniform_int_distribution<int> anyHold_{0, 12};
    bool holding_ = false;
    int holdLeft_ = 0;
    bool quitting_ = false;
    bool wasSpinning_ = false;
    std::int64_t ticks_ = 0, ballTicks_ = 0, ticksWithBall_ = 0, ticksSpinning_ = 0;
    int shots_ = 0, gameOvers_ = 0, spins_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const zk::bench::RunOptions options = zk::bench::parseRunOptions(argc, argv);
    zk::bench::LiveRecorder recorder(options.seconds);
    try {
        // SDL does this too; two threads talk to the display here.
        XInitThreads();
        zk::ui::GameWindow window(zk::ui::picturesDir());
        recorder.firstFrameShown();

        BoxCloser closer;
        ScriptedPlayer player(window, recorder, closer);
        // The key that leaves the title panel, as the first thing the
        // player does.
        pressAndRelease(SDLK_SPACE, SDL_SCANCODE_SPACE);
        window.run(&player);
        if (!recorder.done()) {
            std::fprintf(stderr, "play_bench: the window closed before the run was over\n");
            return 1;
        }

        SDL_RendererInfo info{};
        SDL_GetRendererInfo(SDL_GetRenderer(window.window()), &info);
        recorder.report(options.reportFd, info.name, player.report());
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "play_bench: %s\n", failure.what());
        return 1;
    }
}
