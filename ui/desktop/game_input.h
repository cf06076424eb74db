// The keyboard, the gamepads and the pointer as the game hears them: SDL's
// events turned into the game's key events, a virtual key code for
// Form_KeyDown and Form_KeyUp.
//
// A gamepad (SDL's game controller API, so any pad SDL knows has the same
// buttons) is a keyboard with two Down arrows: the south face button (A on
// an Xbox pad, Cross on a PlayStation one) and the D-pad's down. Every other
// button, the triggers included, is a key with no code (0): like any key it
// starts a game from the title, and in play it does nothing. A pad repeats
// no key-down while a button stays down. Pads may come and go at any time.
//
// The pointer is a third Down arrow, as on the game's web page: the left
// button (or a finger, which SDL turns into the left button) pressed on the
// game window charges, and its release fires; on the title the press starts
// a game as any key does. Other buttons do nothing.
//
// The keyboard, the pads and the pointer share the one Down arrow the game
// knows; how they share it is told at DownArrow.
#pragma once

#include "game/form1.h"
#include "ui/desktop/sdl_handles.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zk::ui {

// One key event for the game.
struct GameKey {
    bool down = false;
    std::int16_t code = 0;
    std::int16_t shift = 0;

    friend bool operator==(const GameKey&, const GameKey&) = default;
};

// The code of a pad's button that is not a Down arrow: a key with no code,
// which no rule of the game names.
inline constexpr std::int16_t kNoKeyCode = 0;

// Hands the key to the game's key-down or key-up event.
void tell(Form1& game, GameKey key);

// Which hands hold the game's one Down arrow: the keyboard's key, the
// pointer, and the south button and the D-pad's down of every pad. The game
// hears them as one key, held for as long as any of them holds it:
//
// - Every press is a key-down of the Down arrow. A press while another hand
//   already holds the arrow is to the game one more key-down of a key that
//   is held, which is what the keyboard's auto-repeat sends: the game never
//   restarts a running charge for it, and if no charge runs yet (the ball
//   was still in flight at the first press) it starts one, as the keyboard's
//   next repeat would. Holding Down on the keyboard and pressing A therefore
//   charges one shot, not two.
// - The key-up comes once, when the last hand lets go. A key-up fires the
//   ready ball whether or not it was charged, so a key-up at each hand's
//   release would fire a second ball with a stale charge; the charge runs
//   from the first press to the last release.
// - A release by a hand that held nothing is still a release if no other
//   hand holds the arrow: the keyboard's Down held through the game-over box
//   (which took its key-down) fires at the title when it comes up, as it did
//   before pads existed.
// - A pad unplugged lets go of what it held, as SDL lets go of the keyboard's
//   keys when the window loses the keyboard: the ball it was charging is
//   fired, rather than left charging until another hand presses and releases.
class DownArrow {
public:
    // A hand: the keyboard, or one button of one pad (SDL's instance id,
    // which is never negative, and the button).
    struct Source {
        SDL_JoystickID pad;
        int button;

        friend bool operator==(const Source&, const Source&) = default;
    };
    static constexpr Source kKeyboard{-1, 0};
    static constexpr Source kPointer{-2, 0};

    void press(Source source);
    // Whether the game is to hear a key-up: no hand holds the arrow now.
    [[nodiscard]] bool release(Source source);
    bool holds(Source source) const;
    // A pad gone: whether it held the arrow and no other hand does now.
    [[nodiscard]] bool releasePad(SDL_JoystickID pad);

private:
    std::vector<Source> holders_;
};

// The game's keyboard and pads. Owns SDL's game controller subsystem and
// every pad it opens; lives between SDL_Init and SDL_Quit.
class GameInput {
public:
    // Starts SDL's game controller subsystem. Without it (a line on stderr
    // says why) the game goes on with the keyboard alone. Pads already
    // plugged in are announced by SDL as events, like those plugged in later.
    GameInput();
    ~GameInput();
    GameInput(const GameInput&) = delete;
    GameInput& operator=(const GameInput&) = delete;

    // What the game is to hear of `event`: a key typed at the window
    // `gameWindow` or at none, a pad's button, a pad unplugged while it held
    // the Down arrow, the pointer pressed on `gameWindow` or let go. Opens
    // and closes pads as SDL announces them. Every key, pad and pointer
    // event must come through here, also those the game is not to hear
    // (while the game-over box is open): a release the box swallows still
    // lets go of the Down arrow.
    [[nodiscard]] std::optional<GameKey> translate(const SDL_Event& event, Uint32 gameWindow);

    // The game-over box took this press of a pad's button (to close the
    // box): the press is the box's, and so is its release, which the game
    // is not to hear. Else the release of A that closed the box would fire
    // a ball at the title.
    void boxTook(const SDL_ControllerButtonEvent& press);

    // How many pads are open.
    std::size_t pads() const { return pads_.size(); }

    // Whether SDL is to be woken now and then to look for a pad plugged in:
    // only while the window sleeps with no tick due. On from the start.
    void watchForPads(bool on);
    // Stops the wake-ups for good; the benchmarks measure what they cost.
    void stopPadWatch();

private:
    struct Pad {
        GameControllerPtr controller;
        SDL_JoystickID id = -1;
        // Each trigger is a button: pulled past half its travel, or not.
        std::array<bool, 2> triggerPulled{};
    };

    // Starts an SDL subsystem and quits it again (SDL counts the starts).
    class Subsystem {
    public:
        explicit Subsystem(Uint32 flags);
        ~Subsystem();
        Subsystem(const Subsystem&) = delete;
        Subsystem& operator=(const Subsystem&) = delete;
        bool started() const { return started_; }

    private:
        Uint32 flags_;
        bool started_;
    };

    // A repeating SDL timer, removed with its owner.
    class Timer {
    public:
        Timer(Uint32 periodMs, SDL_TimerCallback callback);
        ~Timer();
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

    private:
        SDL_TimerID id_;
    };

    std::optional<GameKey> key(const SDL_KeyboardEvent& key, Uint32 gameWindow);
    std::optional<GameKey> button(const SDL_ControllerButtonEvent& button);
    std::optional<GameKey> trigger(const SDL_ControllerAxisEvent& axis);
    std::optional<GameKey> pointer(const SDL_MouseButtonEvent& click, Uint32 gameWindow);
    void open(int deviceIndex);
    std::optional<GameKey> close(SDL_JoystickID id);
    Pad* find(SDL_JoystickID id);

    Subsystem controllers_;
    Subsystem timers_;
    std::optional<Timer> hotplugWake_;
    bool watchAllowed_ = false;
    std::vector<Pad> pads_;
    DownArrow down_;
    // Buttons whose press the box took, until they come up.
    std::vector<DownArrow::Source> boxButtons_;
};

}  // namespace zk::ui
