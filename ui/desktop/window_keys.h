// The window's own keys: F11 and Alt+Enter turn fullscreen on and off, and
// the game hears neither. Every other key reaches the game as it comes,
// but for one thing: an Alt press is held back until it is known not to be
// the start of Alt+Enter. On the title any key starts a game, and the Alt
// of Alt+Enter would otherwise do so. The game hears a held-back Alt press
// just before the next key pressed with it, or just before its release,
// whichever comes first; in play Alt does nothing, so only the moment a
// game is started by Alt alone moves, from its press to its release.
//
// The window's keys are taken whole: their repeats and their releases stay
// with the window too, as do those of an Alt that was part of Alt+Enter.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <vector>

namespace zk::ui {

class WindowKeys {
public:
    // What one key event comes to.
    struct Step {
        // Fullscreen is to be turned on or off.
        bool toggleFullscreen = false;
        // The key events the game is to hear, in order: none, the event
        // itself, or the held-back Alt presses (both Alt keys may be held)
        // and then the event.
        std::array<SDL_KeyboardEvent, 3> pass{};
        std::size_t count = 0;
    };

    // Takes every SDL_KEYDOWN and SDL_KEYUP, of every window of the game.
    Step filter(const SDL_KeyboardEvent& key);

private:
    // Where each Alt key stands.
    enum class Alt { up, heldBack, heard, taken };
    struct AltKey {
        Alt state = Alt::up;
        SDL_KeyboardEvent press{};
    };

    AltKey& altOf(SDL_Keycode key) { return key == SDLK_LALT ? alts_[0] : alts_[1]; }
    // Hands every held-back Alt press on to the game, before `step`'s own.
    void passHeldBack(Step& step);
    

    std::array<AltKey, 2> alts_{};
    // The keys whose press was the window's (F11, the Enter of Alt+Enter),
    // until they are released.
    std::vector<SDL_Keycode> taken_;
};

}  // namespace zk::ui
