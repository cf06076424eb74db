// The game's window and its event loop: SDL events become the game's key
// events, Timer1 ticks on a fixed 64 Hz grid, and every tick is followed at
// once by a drawn and presented frame.
//
// The game itself has no options; a bench or soak program links this same
// code and steers it from outside the game:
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
#include "ui/game_font.h"
#include "ui/playfield.h"
#include "ui/sdl_handles.h"
#include "ui/tick_schedule.h"

#include <filesystem>
#include <memory>

namespace zk::ui {

// Watches the loop from outside the game. Both calls come on the loop's own
// thread, so they may push events or read the game.
class LoopObserver {
public:
    // Just before Timer1_Timer runs: the tick's deadline on the grid and the
    // time it actually runs.
    virtual void onTick(TickClock::time_point scheduled, TickClock::time_point actual) = 0;
    // Just after a frame has been presented.
    virtual void onFrame() = 0;

protected:
    ~LoopObserver() = default;
};

// The window title: the game's name, an ideographic space, the fullwidth
// letters "ｖｅｒ" and the version in ordinary digits.
inline constexpr const char* kWindowTitle = "ゾルカミナン　ｖｅｒ1.00";

class GameWindow final : private PlayfieldHost {
public:
    // Opens SDL, finds the font, creates the window hidden with the pictures
    // from `pictures`, runs the game's load event, draws the first frame and
    // only then shows the window. Throws Error (no display, a missing or
    // broken picture, no usable font) with a message for the player.
    explicit GameWindow(const std::filesystem::path& pictures);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Runs until the window is closed (or an SDL_QUIT event is pushed). A
    // close while the game-over box is open ends the loop right after the
    // tick that opened the box.
    void run(LoopObserver* observer = nullptr);

    Form1& game() { return *game_; }
    SDL_Window* window() { return window_.get(); }

private:
    // PlayfieldHost
    void setTimerInterval(Number milliseconds) override;
    void showMessageBox(std::string_view prompt, std::string_view title) override;

    // Returns false when the loop is to end.
    bool handle(const SDL_Event& event);
    void tick();
    void drawFrame();

    struct SdlLibraries {
        SdlLibraries();
        ~SdlLibraries();
    };

    SdlLibraries libraries_;
    GameFont font_;
    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<Playfield> playfield_;
    ClockRandom random_;
    std::unique_ptr<Form1> game_;
    TickSchedule schedule_;
    LoopObserver* observer_ = nullptr;
    bool quitRequested_ = false;  // the window was closed while the box was open
};

}  // namespace zk::ui
