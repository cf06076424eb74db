// The game-over box: a small window of the game's own, modal over the game
// window, with the prompt in the game's font and one OK button.
//
// It is the game's own rather than the desktop's (SDL_ShowMessageBox)
// because the box has to hear about the game window being closed. SDL's box
// on X11 runs on a display connection of its own and sees nothing of the
// game window, so a player who closed the game while the box was open
// waited on a box that would never go by itself.
#pragma once

#include "ui/game_font.h"

#include <SDL.h>

#include <functional>
#include <string_view>

namespace zk::ui {

// Where everything lies in the box, in its own pixels.
struct BoxLayout {
    int width = 0;
    int height = 0;
    SDL_Point text{};    // top-left corner of the prompt
    SDL_Rect strip{};    // the band along the bottom that holds the button
    SDL_Rect button{};   // the OK button, centred in the strip
};

// The box for a prompt of the given size in pixels. The button's centre lies
// kButtonCentreFromBottom above the box's bottom edge whatever the prompt.
BoxLayout layOutBox(int textWidth, int textHeight);
inline constexpr int kButtonCentreFromBottom = 28;

// What one event means to the open box.
enum class BoxStep {
    ignore,        // nothing for the box: a key or click meant for the game window, ...
    dismiss,       // OK pressed, Return, Escape or Space, or the box's own close
    quit,          // the game window was closed, or the program was told to quit
    redrawBox,     // the box's pixels were lost, or its button changed look
    redrawParent,  // the game window's pixels were lost
};

// Reads the events that come while the box is open. Keys count for the box
// when they are typed at it, or at no window of the game at all; those typed
// at the game window are swallowed, as a modal box disables its owner. A
// click on OK counts when both its press and its release fall on the button.
class BoxInput {
public:
    BoxInput(Uint32 boxWindow, Uint32 parentWindow, SDL_Rect button)
        : box_(boxWindow), parent_(parentWindow), button_(button) {}

    BoxStep handle(const SDL_Event& event);
    // Whether the button is drawn pushed in: pressed and not yet released.
    bool buttonHeld() const { return held_; }

private:
    bool onButton(Sint32 x, Sint32 y) const;

    Uint32 box_;
    Uint32 parent_;
    SDL_Rect button_;
    bool held_ = false;
};

// How a shown box ended.
enum class BoxOutcome {
    dismissed,      // the player closed the box
    quitRequested,  // the game window was closed (or SDL_QUIT came) meanwhile
    notShown,       // the box could not be made; SDL_GetError() tells why
};

// Shows the box centred over `parent` and waits for the player, running its
// own event loop: no event reaches the game meanwhile. `redrawParent` draws
// and presents the game window when its pixels are lost behind the box.
BoxOutcome showModalMessage(SDL_Window* parent, GameFont& font, std::string_view prompt,
                            std::string_view title, const std::function<void()>& redrawParent);

}  // namespace zk::ui
