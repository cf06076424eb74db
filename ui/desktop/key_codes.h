// The game reads keys as the virtual key codes of the desktop it was first
// written for (40 is the Down arrow, 65 the letter A, 112 F1): these turn
// SDL's key events into those codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace zk::ui {

// The key's virtual key code. Letters and digits follow the key's meaning in
// the current layout, as they do on that desktop (the key that types "a" is
// 65 on any Latin layout); a key whose meaning has no code there, such as a
// Cyrillic letter, gets the code of the key at the same place on a US
// keyboard. Punctuation uses the US keyboard's codes (186-192, 219-222).
// Keypad digits are always 96-105, whatever the Num Lock state, since SDL
// reports them apart from the cursor keys. Left and right Shift, Ctrl and
// Alt share one code each (16, 17, 18). A key with no code at all, such as
// a multimedia key SDL cannot name, gives 0, which no game key uses.
std::int16_t virtualKeyCode(const SDL_Keysym& key);

// The Shift argument of the key events: 1 Shift, 2 Ctrl, 4 Alt, added up.
std::int16_t shiftState(std::uint16_t sdlModifiers);

}  // namespace zk::ui
