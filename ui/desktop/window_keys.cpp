/*
 * Turns each SDL key event into a Step. An Alt press is parked in alts_ until another key or its
 * own release settles it. F11, and Enter with Alt held, are kept from the game whole: the press
 * may toggle fullscreen, and the keycode stays in taken_ until its release.
 */
#include "ui/desktop/window_keys.h"

#include <algorithm>

namespace zk::ui {

namespace {

bool isAlt(SDL_Keycode key) { return key == SDLK_LALT || key == SDLK_RALT; }
bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// at() throws past three events; no path adds more than two held-back Alt presses plus the event
// itself.
void add(WindowKeys::Step& step, const SDL_KeyboardEvent& key) { step.pass.at(step.count++) = key; }

}  // namespace

void WindowKeys::passHeldBack(Step& step) {
    for (AltKey& alt : alts_) {
        if (alt.state != Alt::heldBack) continue;
        add(step, alt.press);
        alt.state = Alt::heard;
    }
}

WindowKeys::Step WindowKeys::filter(const SDL_KeyboardEvent& key) {
    Step step;
    const SDL_Keycode sym = key.keysym.sym;
    const bool down = key.type == SDL_KEYDOWN;
    if (isAlt(sym)) {
        AltKey& alt = altOf(sym);
        if (down) {
            if (alt.state == Alt::up) {
                alt.state = Alt::heldBack;
                alt.press = key;
            } else if (alt.state == Alt::heard) {
                add(step, key);  // a repeat of a press the game heard
            }
            return step;
        }
        // An Alt pressed and released with nothing between reaches the game only now: its press,
        // then this release.
        if (alt.state == Alt::heldBack) add(step, alt.press);
        if (alt.state != Alt::taken) add(step, key);
        alt.state = Alt::up;
        return step;
    }
    const auto wasTaken = std::find(taken_.begin(), taken_.end(), sym);
    if (wasTaken != taken_.end()) {
        // A repeat or the release of a key the window took.
        if (!down) taken_.erase(wasTaken);
        return step;
    }
    if (!down) {
        add(step, key);
        return step;
    }
    // Alt counts as held by the modifier bits or by any Alt key not up, so a held-back Alt also
    // makes Enter the window's.
    const bool altHeld = (key.keysym.mod & KMOD_ALT) != 0 ||
                         std::any_of(alts_.begin(), alts_.end(), [](const AltKey& a) { return a.state != Alt::up; });
    if (sym == SDLK_F11 || (isEnter(sym) && altHeld)) {
        taken_.push_back(sym);
        // Only a first press toggles; auto-repeats of a held F11 are swallowed without flipping
        // fullscreen again.
        step.toggleFullscreen = key.repeat == 0;
        if (isEnter(sym)) {
            // The Alt of Alt+Enter is the window's as well.
            for (AltKey& alt : alts_) {
                if (alt.state == Alt::heldBack) alt.state = Alt::taken;
            }
        }
        return step;
    }
    passHeldBack(step);
    add(step, key);
    return step;
}

}  // namespace zk::ui
