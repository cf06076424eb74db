// The game's window and its event loop: SDL events become the game's key
// events, Timer1 ticks on a fixed 64 Hz grid, and every tick is followed at
// once by a frame: what changed is drawn and handed to the display.
//
// The game itself has no settings (the window's WindowOptions come from the
// command line); a bench or soak program links this same code and steers
// it from outside the game:
//
//     struct Watch final : zk::ui::LoopObserver {
//         void onTick(TickClock::time_point scheduled, TickClock::time_point actual) override {
//             // record actual - scheduled; push key events with SDL_PushEvent
//             // (type SDL_KEYDOWN or SDL_KEYUP, key.keysym.sym = SDLK_DOWN, ...)
//         }
//         void onFrame() override { /* count frames; push SDL_QUIT to stop */ }
//     };
//     zk::ui::GameWindow window;
//     Watch watch;
//     window.run(&watch);
//
// Pushed events go through the same path as the keyboard's.
#pragma once

#include "game/clock_random.h"
#include "game/form1.h"
#include "ui/desktop/game_font.h"
#include "ui/desktop/game_input.h"
#include "ui/desktop/message_box.h"
#include "ui/contract/platform.h"
#include "ui/desktop/playfield.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/contract/tick_schedule.h"
#include "ui/desktop/display_scale.h"
#include "ui/desktop/window_keys.h"
#include "ui/desktop/window_pixels.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zk::ui {

// Watches the loop from outside the game. Both calls come on the loop's own
// thread, so they may push events or read the game.
class LoopObserver {
public:
    // Just before Timer1_Timer runs: the tick's deadline on the grid and the
    // time it actually runs.
    virtual void onTick(TickClock::time_point scheduled, TickClock::time_point actual) = 0;
    // Just after a frame has been drawn and what changed in it handed to
    // the display (which may be nothing).
    virtual void onFrame() = 0;

protected:
    ~LoopObserver() = default;
};

// The window title: the game's name, an ideographic space, the fullwidth
// letters "ｖｅｒ" and the version in ordinary digits.
inline constexpr const char* kWindowTitle = "ゾルカミナン　ｖｅｒ1.00";

// How the window starts.
struct WindowOptions {
    // Fullscreen from the start (the program's --fullscreen).
    bool fullscreen = false;
    // The window's first size, as a factor of the playfield's; 0: as large
    // as the desktop's scale asks (host::desktopScale). Only the benchmarks
    // set it: the program follows the desktop.
    int scale = 0;
};

// The game's window: it delivers the window's events to the game and, after
// each event the game handled, reads the scene and shows it: the frame, the
// timer's interval and any game-over box.
//
// The window can be made larger or smaller, down to the playfield's size,
// and fullscreen (F11 or Alt+Enter, WindowKeys): the playfield is drawn at
// the largest whole scale the window holds, centred on black.
class GameWindow final {
public:
    // Opens SDL, finds the font, creates the window hidden with the pictures
    // from `pictures`, runs the game's load event, shows the window and
    // draws the first frame into it. Throws Error (no display, a missing or
    // broken picture, no usable font) with a message for the player.
    explicit GameWindow(const std::filesystem::path& pictures, const WindowOptions& options = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Runs until the window is closed (or an SDL_QUIT event is pushed), also
    // while the game-over box is open.
    void run(LoopObserver* observer = nullptr);

    Form1& game() { return *game_; }
    const Scene& scene() const { return platform_.scene(); }
    // Whether the game-over box is open: the game then hears nothing.
    bool boxOpen() const { return box_ != nullptr; }
    // The frame the window shows now: the one behind the box while it is
    // open, else the scene's.
    const Frame& shownFrame() const { return behindBox_ ? *behindBox_ : platform_.frame(); }
    SDL_Window* window() { return window_.get(); }
    // How the frames reach the display.
    const char* pixelsName() const { return pixels_->name(); }
    GameInput& input() { return input_; }
    // Where the playfield was last drawn in the window, and how large.
    const PlayfieldPlace& place() const { return place_; }
    bool fullscreen() const;

private:
    // Returns false when the loop is to end.
    bool handle(const SDL_Event& event);
    // An event once the window has taken its own keys out.
    bool handleForGame(const SDL_Event& event);
    // Takes the window's own keys out of a key event (WindowKeys) and hands
    // the key events that are the game's, in order, to `toGame`; stops and
    // returns false at the first it returns false for.
    template <typename ToGame>
    bool passWindowKeys(const SDL_KeyboardEvent& key, ToGame&& toGame);
    // Turns fullscreen on or off if the window's keys asked for it and no
    // key waits in the queue.
    void followFullscreenKeys();
    bool handleWhileBoxOpen(const SDL_Event& event);
    void tick();
    // What follows every event the game handled: the timer follows the
    // interval, the frame is drawn if `redraw` (or a box needs it behind
    // it), and a box the game asked for opens.
    void afterEvent(bool redraw);
    void openBox(const std::string& prompt, const std::string& title);
    void closeBox();
    // Shows the frame: only what changed since the last one, or the whole
    // of it if `whole` (the first frame, an expose, the box gone, a new
    // size of the window).
    void drawFrame(bool whole = false);
    // Makes the playfield's part of the window's surface ready for drawing
    // at the place the surface's size calls for. Returns true if anything
    // changed, and the whole window must be drawn.
    bool fitToSurface(SDL_Surface& surface);

    struct SdlLibraries {
        SdlLibraries();
        ~SdlLibraries();
    };

    SdlLibraries libraries_;
    // The keyboard and the pads; closed before SDL is.
    GameInput input_;
    GameFont font_;
    std::filesystem::path pictures_;
    WindowPtr window_;
    // The window's pixels; gone before the window is.
    std::unique_ptr<WindowPixels> pixels_;
    std::unique_ptr<Playfield> playfield_;
    WindowKeys windowKeys_;
    // The playfield's part of the window's surface: a surface of its own
    // over the same pixels, so that the playfield draws as into a surface
    // of its size. Made anew whenever the window's surface changes.
    SurfacePtr view_;
    struct SurfaceSeen {
        const SDL_Surface* surface = nullptr;
        const void* pixels = nullptr;
        int w = 0, h = 0, pitch = 0;
        friend bool operator==(const SurfaceSeen&, const SurfaceSeen&) = default;
    } viewOf_;
    PlayfieldPlace place_;
    // Whether the window's keys asked for fullscreen to be turned on or off
    // (an odd number of presses), and the window's place and size before
    // fullscreen, to go back to.
    bool toggleWanted_ = false;
    std::optional<SDL_Rect> windowed_;
    // What is handed to the display, in the window's pixels.
    std::vector<SDL_Rect> handed_;
    Platform platform_;
    ClockRandom random_;
    std::unique_ptr<Form1> game_;
    TickSchedule schedule_;
    LoopObserver* observer_ = nullptr;
    // The open game-over box and the frame it was asked over, which the
    // window shows behind it until it closes.
    std::unique_ptr<MessageBoxWindow> box_;
    std::optional<Frame> behindBox_;
};

}  // namespace zk::ui
