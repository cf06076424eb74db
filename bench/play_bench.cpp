// play_bench: the real game window under a scripted player, measured.
//
// The program builds the game's own GameWindow and runs its own loop; a
// LoopObserver watches every tick and frame and plays.
//
// In a play run (the default) the player plays through SDL events pushed
// on the loop's own thread, the same path the keyboard's keys take once SDL
// has read them. It fires without pause: it presses the Down arrow as soon
// as the ball whose turn it is stands ready, holds it for 0 to 12 ticks and
// lets go. Holds of 2 to 8 ticks drop the ball over the pockets, where it
// can start a spin; shorter ones leave it in the lane's bend and longer
// ones run it down the right side. Three presses in four are held 2 to 8
// ticks, so the reels turn a good part of the time, and the rest anywhere
// from 0 to 12, so every road is taken. It never presses with no ball in
// hand, but no holding pattern keeps a count up for long, so games end: the
// game-over box is closed with Return, as a player would, and the next key
// on the title panel starts a new game. That keeps every part of the window
// at work the whole run: five balls, the pockets, the reels and both labels,
// the title panel and the box now and then.
//
// In a latency run (--latency-shots N) the keys come the way a keyboard's
// do: through the X server, typed with XTest from a connection of the
// player's own, at the game window, which is given the keyboard focus. The
// player fires the same way, one shot at a time, letting go of Down at a
// moment that falls anywhere between two ticks, as a hand's would. Each
// shot is one sample: from the key-up sent to the first frame presented
// that shows the fired ball in the launch lane. The run ends after N
// samples, or after --seconds S at the latest.
//
//     play_bench [--seconds S] [--report-fd N] [--latency-shots N]
//                [--scale N | --fullscreen] [--no-pad-watch]
//
// --scale N opens the window N times the playfield's size, --fullscreen
// over the whole screen (the playfield then at the largest whole scale the
// screen holds). --no-pad-watch runs the game without the wake-ups that
// look for a gamepad plugged in (GameInput), to tell what they cost.
//
// It must run beside the game's pictures (bin/ next to share/zorukaminan),
// on an X display. What it reports is described in bench/live_run.h; it
// adds how busy the run kept the game, and the latency samples.
#define SDL_MAIN_HANDLED
#include "bench/live_run.h"
#include "game/constants.h"
#include "ui/desktop/game_window.h"
#include "ui/desktop/pictures.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using zk::ui::TickClock;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(TickClock::now().time_since_epoch()).count();
}

// The X errors of the benches' own connections are expected (a window can
// go between listing it and reading it) and ignored; any other connection's
// go where they went before.
class QuietXErrors {
public:
    static void add(Display* display) {
        std::lock_guard lock(mutex_);
        if (!installed_) {
            previous_ = XSetErrorHandler(&QuietXErrors::onError);
            installed_ = true;
        }
        for (Display*& slot : ours_) {
            if (slot == nullptr) {
                slot = display;
                return;
            }
        }
    }

private:
    static int onError(Display* display, XErrorEvent* error) {
        for (Display* ours : ours_) {
            if (ours == display) return 0;
        }
        return previous_ != nullptr ? previous_(display, error) : 0;
    }

    static inline std::mutex mutex_;
    static inline bool installed_ = false;
    static inline XErrorHandler previous_ = nullptr;
    static inline std::array<Display*, 4> ours_{};
};

// Closes the game-over box with Return, as a player does once the box is
// on the screen. The box is a window of the game's own, driven by the
// game's loop; while it is open the loop waits for events and runs no tick,
// so the observer's calls stop and the hand that closes the box must be
// another thread, which watches the display over a connection of its own.
// It sleeps until it is told a box is coming, then looks for the box every
// millisecond; once the box is shown it types Return as an SDL key event
// for no window in particular (which the box takes as typed at it). A box
// that is still there 50 ms later gets Return as an X key event sent to its
// window instead, and so on in turn until it goes.
class BoxCloser {
public:
    BoxCloser() = default;
    ~BoxCloser() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_.store(true);
        }
        wake_.notify_one();
        thread_.join();
        XCloseDisplay(display_);
    }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    // Opens the closer's own connection and starts its thread. Called once
    // the game's first frame is on the screen, so that the bench's own
    // start-up does not count as the game's.
    void start() {
        if (thread_.joinable()) return;
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) throw zk::ui::Error("cannot open the display for the box closer");
        QuietXErrors::add(display_);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
        thread_ = std::thread([this] { work(); });
    }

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
            while (!gone && !stopping_.load() && Clock::now() < giveUp) {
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
            // The run may end with a box on its way (the program quits
            // through it): nothing to close then.
            if (stopping_.load()) return;
            if (!gone) {
                // The loop waits on a box nobody can close: say so and let
                // bench_driver see a failed run rather than a hang.
                std::fprintf(stderr, "play_bench: could not close the \"%s\" box\n", title.c_str());
                std::_Exit(3);
            }
            openNs_.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - armed).count());
            closed_.fetch_add(1);
            lock.lock();
            pending_ = false;
        }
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
    // windows in UTF-8 (_NET_WM_NAME), which XFetchName does not read.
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

    Display* display_ = nullptr;
    Atom netWmName_ = None;
    Atom utf8String_ = None;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string title_;
    bool pending_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> closed_{0};
    std::atomic<std::int64_t> openNs_{0};
};

// Types the Down arrow at the game window through the X server, as the
// keyboard does: XTest makes the server take the key as pressed on its own
// keyboard and send it to the window with the keyboard focus. It runs on a
// thread of its own with a connection of its own, so that the hold and the
// moment of letting go are not tied to the loop's ticks.
class XTestHand {
public:
    explicit XTestHand(Window target) : display_(XOpenDisplay(nullptr)), target_(target) {
        if (display_ == nullptr) throw zk::ui::Error("cannot open the display for the key hand");
        QuietXErrors::add(display_);
        int event = 0, error = 0, major = 0, minor = 0;
        if (XTestQueryExtension(display_, &event, &error, &major, &minor) == 0) {
            XCloseDisplay(display_);
            throw zk::ui::Error("the X server has no XTest extension to type keys with");
        }
        down_ = XKeysymToKeycode(display_, XK_Down);
        if (down_ == 0) {
            XCloseDisplay(display_);
            throw zk::ui::Error("the X server's keyboard has no Down arrow");
        }
        thread_ = std::thread([this] { work(); });
    }
    ~XTestHand() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        XCloseDisplay(display_);
    }
    XTestHand(const XTestHand&) = delete;
    XTestHand& operator=(const XTestHand&) = delete;

    // Presses Down now, lets go after `hold`. Only while idle().
    void shoot(std::chrono::nanoseconds hold) {
        releasedNs_.store(0);
        sendingNs_.store(0);
        {
            std::lock_guard lock(mutex_);
            busy_.store(true);
            hold_ = hold;
            pending_ = true;
        }
        wake_.notify_one();
    }
    bool idle() const { return !busy_.load(); }
    // The steady-clock time at which the last key-up went to the server,
    // 0 while it has not yet.
    std::int64_t releasedNs() const { return releasedNs_.load(); }
    // The time just before the last key-up was handed to the server.
    std::int64_t sendingNs() const { return sendingNs_.load(); }
    // How long handing the last key-up to the server took: long only when
    // this thread lost the CPU in the middle of it, and then its time above
    // says little.
    std::int64_t sendNs() const { return sendNs_.load(); }
    int focusMoves() const { return focusMoves_.load(); }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) return;
            pending_ = false;
            const std::chrono::nanoseconds hold = hold_;
            lock.unlock();

            // The game-over box takes the keyboard and may leave it nowhere
            // when it goes; the player clicks the game window again.
            Window focus = None;
            int revert = 0;
            XGetInputFocus(display_, &focus, &revert);
            if (focus != target_) {
                XSetInputFocus(display_, target_, RevertToParent, CurrentTime);
                XSync(display_, False);
                focusMoves_.fetch_add(1);
            }
            const auto pressed = std::chrono::steady_clock::now();
            XTestFakeKeyEvent(display_, down_, True, CurrentTime);
            XFlush(display_);
            std::this_thread::sleep_until(pressed + hold);
            const std::int64_t sending = nowNs();
            sendingNs_.store(sending);
            XTestFakeKeyEvent(display_, down_, False, CurrentTime);
            XFlush(display_);
            // The request is on its way to the server: from here on the
            // key is up, as far as anyone could tell.
            const std::int64_t sent = nowNs();
            sendNs_.store(sent - sending);
            releasedNs_.store(sent);
            XSync(display_, False);

            lock.lock();
            busy_.store(false);
        }
    }

    Display* display_;
    Window target_;
    KeyCode down_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::nanoseconds hold_{};
    bool pending_ = false;
    bool stopping_ = false;
    std::atomic<bool> busy_{false};
    std::atomic<std::int64_t> releasedNs_{0};
    std::atomic<std::int64_t> sendNs_{0};
    std::atomic<std::int64_t> sendingNs_{0};
    std::atomic<int> focusMoves_{0};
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

// How long a shot holds Down, in ticks: three in four over the pockets, the
// rest anywhere. A fixed seed: every run plays the same hand (the game's own
// chance still comes from the clock, as in play).
class HoldPicker {
public:
    int ticks() { return overPockets_(random_) ? pocketHold_(random_) : anyHold_(random_); }
    std::mt19937& random() { return random_; }

private:
    std::mt19937 random_{20240613};
    std::bernoulli_distribution overPockets_{0.75};
    std::uniform_int_distribution<int> pocketHold_{2, 8};
    std::uniform_int_distribution<int> anyHold_{0, 12};
};

// The player and the watch on the loop, common to both kinds of run: the
// title panel, the game-over box and the tally of how busy the game was.
class Player : public zk::ui::LoopObserver {
public:
    Player(zk::ui::GameWindow& window, zk::bench::LiveRecorder& recorder, BoxCloser& closer)
        : window_(window), recorder_(recorder), closer_(closer), windowId_(SDL_GetWindowID(window.window())) {
        SDL_AddEventWatch(&Player::watch, this);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Before the player goes: the box closer's thread may still push an
    // event, and the watch must not see a player half destroyed.
    void stopWatching() { SDL_DelEventWatch(&Player::watch, this); }

    void onTick(TickClock::time_point scheduled, TickClock::time_point actual) override {
        if (recorder_.done()) return;
        const zk::Form1& game = window_.game();
        startedBeforeTick_ = game.started;
        tickPending_ = true;
        tally(game);
        if (game.started == 1) play(game);
        recorder_.tick(scheduled, actual);
    }

    void onFrame() override {
        const zk::Form1& game = window_.game();
        const bool afterTick = tickPending_;
        tickPending_ = false;
        // The first frame the loop draws is the one the window's first
        // expose asks for: the first that reaches the screen, since what
        // was drawn before the window was mapped is lost.
        if (!recorder_.firstFrameWasShown()) {
            recorder_.firstFrameShown();
            closer_.start();
        }
        if (afterTick && startedBeforeTick_ == 1 && game.started == 0) {
            // The tick counted the last ball: the game is already reset
            // under the box, which opens right after this frame (the frame
            // is the one behind it). The ticks start on a fresh grid after
            // it.
            closer_.expect("GAME OVER");
            recorder_.excuseNextGap();
            gameOver();
            ++gameOvers_;
        } else if (game.started == 0 && !window_.boxOpen() && !quitting_) {
            // The title panel, at the start or once the box is closed: any
            // key starts the next game, and the ticks with it.
            pressAndRelease(SDLK_SPACE, SDL_SCANCODE_SPACE);
            recorder_.excuseNextGap();
        }
        watchFrame(game);
        if (recorder_.frameDone() || finished()) {
            recorder_.finish();
            if (!quitting_) {
                quitting_ = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    }

    std::string report() const {
        const double ticks = static_cast<double>(ticks_ > 0 ? ticks_ : 1);
        std::string out;
        line(out, "shots", shots_);
        line(out, "game_overs", gameOvers_);
        line(out, "boxes_closed", closer_.closed());
        line(out, "box_open_ms", closer_.openMilliseconds());
        line(out, "spins", spins_);
        line(out, "ticks_with_ball_pct", 100.0 * static_cast<double>(ticksWithBall_) / ticks);
        line(out, "balls_in_flight_mean", static_cast<double>(ballTicks_) / ticks);
        line(out, "ticks_spinning_pct", 100.0 * static_cast<double>(ticksSpinning_) / ticks);
        // Nothing but the game's own box covers the window or takes its
        // keyboard on the bench's private display: more than that means
        // another client is drawing on it, and the run says little.
        line(out, "window_exposed", exposed_.load());
        line(out, "window_focus_lost", focusLost_.load());
        return out + ownReport();
    }

protected:
    ~Player() { stopWatching(); }

    static void line(std::string& out, const char* key, double value) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.3f\n", key, value);
        out += text;
    }

    // In play, on the tick about to run.
    virtual void play(const zk::Form1& game) = 0;
    // The game has just ended.
    virtual void gameOver() {}
    // Every frame, once it has been handed to the display.
    virtual void watchFrame(const zk::Form1&) {}
    // Whether the run has what it came for.
    virtual bool finished() const { return false; }
    // SDL has just queued a key event of the game window's.
    virtual void keyQueued(const SDL_KeyboardEvent&) {}
    virtual std::string ownReport() const { return {}; }

    static bool ballReady(const zk::Form1& game) {
        return game.ballMode[game.nextBall] == zk::Ready && game.ballsInHand >= 1;
    }

    zk::ui::GameWindow& window_;
    zk::bench::LiveRecorder& recorder_;
    HoldPicker holds_;
    int shots_ = 0;

private:
    // Sees every event as SDL queues it, on whichever thread queues it.
    static int watch(void* self, SDL_Event* event) {
        auto& player = *static_cast<Player*>(self);
        if (event->type == SDL_WINDOWEVENT && event->window.windowID == player.windowId_) {
            if (event->window.event == SDL_WINDOWEVENT_EXPOSED) player.exposed_.fetch_add(1);
            if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) player.focusLost_.fetch_add(1);
        } else if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
            player.keyQueued(event->key);
        }
        return 0;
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

    BoxCloser& closer_;
    Uint32 windowId_;
    std::atomic<int> exposed_{0};
    std::atomic<int> focusLost_{0};
    zk::Number startedBeforeTick_ = 0;
    bool tickPending_ = false;
    bool quitting_ = false;
    bool wasSpinning_ = false;
    std::int64_t ticks_ = 0, ballTicks_ = 0, ticksWithBall_ = 0, ticksSpinning_ = 0;
    int gameOvers_ = 0, spins_ = 0;
};

// The play run: keys pushed as SDL events, counted in ticks. Keys pushed on
// a tick reach the game right after that tick's frame.
class ScriptedPlayer final : public Player {
public:
    using Player::Player;

private:
    void play(const zk::Form1& game) override {
        if (holding_) {
            if (--holdLeft_ <= 0) release();
            return;
        }
        if (!ballReady(game)) return;
        pushKey(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN);
        holding_ = true;
        holdLeft_ = holds_.ticks();
        if (holdLeft_ == 0) release();
    }

    void gameOver() override { holding_ = false; }

    void release() {
        pushKey(SDL_KEYUP, SDLK_DOWN, SDL_SCANCODE_DOWN);
        holding_ = false;
        ++shots_;
    }

    bool holding_ = false;
    int holdLeft_ = 0;
};

// The latency run: keys typed through the X server by the XTest hand, one
// shot at a time, each timed from its key-up to the frame that shows it.
class LatencyPlayer final : public Player {
public:
    LatencyPlayer(zk::ui::GameWindow& window, zk::bench::LiveRecorder& recorder, BoxCloser& closer,
                  XTestHand& hand, int shotsWanted)
        : Player(window, recorder, closer), hand_(hand), wanted_(shotsWanted) {
        samples_.reserve(static_cast<std::size_t>(shotsWanted));
    }

private:
    // A shot that went out but was never seen in the lane (a key the game
    // did not get) is given up after this long.
    static constexpr std::chrono::milliseconds kGiveUp{1000};
    // A key-up whose sending took longer than this is not timed: the hand's
    // thread was held up by the machine between its two clocks, so neither
    // tells when the key went.
    static constexpr std::chrono::nanoseconds kSendDisturbed{std::chrono::milliseconds(1)};

    void play(const zk::Form1& game) override {
        if (shot_ || !hand_.idle() || !ballReady(game)) return;
        // The hold in whole ticks plus a part of one picked at random: the
        // key-up falls anywhere between two ticks, as a player's does.
        const auto hold = holds_.ticks() * zk::ui::kTickPeriod +
                          std::chrono::nanoseconds(phase_(holds_.random()));
        shot_ = Shot{game.nextBall, 0, TickClock::now() + hold + kGiveUp};
        keyUpQueuedNs_.store(0);
        hand_.shoot(hold);
        ++shots_;
    }

    void watchFrame(const zk::Form1&) override {
        if (!shot_) return;
        const std::int64_t now = nowNs();
        if (shot_->shownNs == 0) {
            const zk::SpriteView& ball = window_.shownFrame().sprite(zk::ball(static_cast<int>(shot_->ball)));
            if (ball.left == zk::kLaneX && ball.top >= 0 && ball.top < zk::kLaunchY) shot_->shownNs = now;
        }
        // The hand notes the key-up just after sending it, so the frame
        // that shows the ball can, rarely, come first.
        const std::int64_t released = hand_.releasedNs();
        if (shot_->shownNs != 0 && released != 0 && hand_.idle()) {
            const std::int64_t keyUp = keyUpQueuedNs_.load();
            if (keyUp == 0 || keyUp < hand_.sendingNs()) {
                // The ball went on a key-up that was not the hand's: SDL
                // lets go of every key when the window loses the keyboard.
                ++stolen_;
            } else if (hand_.sendNs() > kSendDisturbed.count()) {
                ++disturbed_;
            } else {
                samples_.push_back(shot_->shownNs - released);
            }
            shot_.reset();
        } else if (TickClock::now() > shot_->giveUp && hand_.idle()) {
            ++lost_;
            shot_.reset();
        }
    }

    bool finished() const override { return static_cast<int>(samples_.size()) >= wanted_; }

    // The first key-up of Down that SDL queues during a shot.
    void keyQueued(const SDL_KeyboardEvent& key) override {
        std::int64_t none = 0;
        if (key.type == SDL_KEYUP && key.keysym.sym == SDLK_DOWN) keyUpQueuedNs_.compare_exchange_strong(none, nowNs());
    }

    std::string ownReport() const override {
        std::vector<std::int64_t> sorted = samples_;
        std::string out;
        line(out, "latency_samples", static_cast<double>(samples_.size()));
        line(out, "latency_lost", lost_);
        line(out, "latency_disturbed", disturbed_);
        line(out, "latency_stolen", stolen_);
        line(out, "latency_focus_moves", hand_.focusMoves());
        for (const auto& [key, p] : {std::pair{"latency_p50_ns", 50.0}, std::pair{"latency_p90_ns", 90.0},
                                     std::pair{"latency_p99_ns", 99.0}, std::pair{"latency_max_ns", 100.0}}) {
            line(out, key, static_cast<double>(zk::bench::percentile(sorted, p)));
        }
        line(out, "latency_min_ns", sorted.empty() ? 0.0 : static_cast<double>(sorted.front()));
        return out;
    }

    struct Shot {
        zk::Number ball;            // the one fired: nextBall when Down went down
        std::int64_t shownNs;       // when a frame first showed it in the lane
        TickClock::time_point giveUp;
    };

    XTestHand& hand_;
    int wanted_;
    std::uniform_int_distribution<std::int64_t> phase_{0, zk::ui::kTickPeriod.count() - 1};
    std::optional<Shot> shot_;
    std::vector<std::int64_t> samples_;
    int lost_ = 0;
    int disturbed_ = 0;
    int stolen_ = 0;
    std::atomic<std::int64_t> keyUpQueuedNs_{0};
};

Window x11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        throw zk::ui::Error("the game window is not an X11 window; the latency run types keys through X");
    }
    return info.info.x11.window;
}

}  // namespace

int main(int argc, char** argv) {
    const zk::bench::RunOptions options = zk::bench::parseRunOptions(argc, argv, true);
    zk::bench::LiveRecorder recorder(options.seconds, options.reportFd);
    try {
        // SDL does this too; two threads talk to the display here.
        XInitThreads();
        zk::ui::WindowOptions look;
        look.fullscreen = options.fullscreen;
        look.scale = options.scale;
        zk::ui::GameWindow window(zk::ui::picturesDir(), look);
        if (options.noPadWatch) window.input().stopPadWatch();
        BoxCloser closer;
        std::optional<XTestHand> hand;
        std::optional<ScriptedPlayer> scripted;
        std::optional<LatencyPlayer> timed;
        Player* player = nullptr;
        if (options.latencyShots > 0) {
            hand.emplace(x11Window(window.window()));
            player = &timed.emplace(window, recorder, closer, *hand, options.latencyShots);
        } else {
            player = &scripted.emplace(window, recorder, closer);
        }
        // The player presses the first key once the title panel is on the
        // screen.
        window.run(player);
        player->stopWatching();
        if (!recorder.done()) {
            std::fprintf(stderr, "play_bench: the window closed before the run was over\n");
            return 1;
        }
        const std::string extra = player->report();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window.window(), &width, &height);
        recorder.report(options.reportFd, std::string(window.pixelsName()) + ", changed rectangles",
                        extra + "window " + std::to_string(width) + "x" + std::to_string(height) + "\n" +
                            "playfield_scale " + std::to_string(window.place().scale) + "\n");
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "play_bench: %s\n", failure.what());
        return 1;
    }
}
