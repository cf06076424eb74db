// The game-over box: a small window of the game's own, modal over the game
// window, with the prompt in the game's font and one OK button.
//
// It is the game's own rather than the desktop's (SDL_ShowMessageBox)
// because the box has to hear about the game window being closed. SDL's box
// on X11 runs on a display connection of its own and sees nothing of the
// game window, so a player who closed the game while the box was open
// waited on a box that would never go by itself.
#pragma once

#include "ui/desktop/game_font.h"
#include "ui/desktop/sdl_handles.h"

#include <SDL.h>

#include <memory>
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

// The box for a prompt of the given size in pixels, everything else drawn
// `scale` times larger. The button's centre lies kButtonCentreFromBottom x
// scale above the box's bottom edge whatever the prompt.
BoxLayout layOutBox(int textWidth, int textHeight, int scale = 1);
inline constexpr int kButtonCentreFromBottom = 28;

// What one event means to the open box.
enum class BoxStep {
    ignore,        // nothing for the box: a key or click meant for the game window, ...
    dismiss,       // OK pressed, Return, Escape or Space, a pad's A, B or Start, or the box's own close
    quit,          // the game window was closed, or the program was told to quit
    redrawBox,     // the box's pixels were lost, or its button changed look
    redrawParent,  // the game window's pixels were lost, or its size changed
};

// Reads the events that come while the box is open. Keys count for the box
// when they are typed at it, or at no window of the game at all; those typed
// at the game window are swallowed, as a modal box disables its owner. A
// click on OK counts when both its press and its release fall on the button.
// A gamepad belongs to no window: its south button (A / Cross) or Start
// presses OK and its east button (B / Circle) closes the box, as Return and
// Escape do, so a player with only a pad is never stuck at the box.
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

// The box, open over the game window: a window of its own, modal over its
// owner. It runs no loop of its own: the game window's loop hands it every
// event while it is open and delivers nothing to the game meanwhile.
class MessageBoxWindow {
public:
    // Opens the box centred over `parent` (and keeps it there when the
    // parent's size changes) and draws it. Throws Error if it
    // cannot be made.
    // Everything in it is drawn `scale` times larger, as the playfield is.
    MessageBoxWindow(SDL_Window* parent, GameFont& font, std::string_view prompt, std::string_view title,
                     int scale);
    // Closes the box, handing the keyboard back to the game window if the
    // box had it.
    ~MessageBoxWindow();
    MessageBoxWindow(const MessageBoxWindow&) = delete;
    MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

    // What the event means to the box. The box redraws itself when its
    // pixels were lost or its button changed look; the game window's
    // pixels (BoxStep::redrawParent) are the caller's to redraw.
    BoxStep handle(const SDL_Event& event);

private:
    void draw();
    // Where the box's top-left corner goes to be centred over the game
    // window as it is now.
    SDL_Point centredOverParent() const;

    SDL_Window* parent_;
    int scale_;
    WindowPtr box_;
    RendererPtr renderer_;
    TexturePtr prompt_;
    TexturePtr ok_;
    BoxLayout layout_;
    std::unique_ptr<BoxInput> input_;
};

}  // namespace zk::ui
