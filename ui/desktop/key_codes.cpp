/*
 * Turns SDL key events into the game's virtual key codes by searching one table, kKeys, of key
 * runs. A keycode or scancode belongs to a run when it lies within `count` of the run's start, and
 * its code is the run's virtual key plus that offset. virtualKeyCode tries the layout's keycode
 * first and falls back to the key's place, so a key whose meaning has no code still gets the code
 * of the US key at its place. shiftState packs SDL's modifier flags into the game's Shift bits.
 */
#include "ui/desktop/key_codes.h"

#include <array>

namespace zk::ui {

namespace {

// One row for a key, or for a run of keys whose SDL scancodes, SDL keycodes
// and virtual key codes all count up together (letters, digits, F keys,
// keypad digits). The scancode is the key's place on a US keyboard; the
// keycode is what SDL reports for it under a US layout.
struct KeyRun {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    std::int16_t virtualKey;
    // Number of keys in the run: the n-th key's scancode, keycode and virtual key are each the
    // first's plus n, so a run may only span keys where all three count up in step.
    int count = 1;
};

// Searched in order, first match wins. The digit 0 and keypad 0 each get a row apart from 1-9,
// because SDL's scancode for 0 comes after 9's while its keycode and virtual key come before 1's.
// Several rows share a code (both Shifts give 16, keypad Enter gives 13 like Return).
constexpr std::array kKeys{
    // Letters, the digit row and the function keys.
    KeyRun{SDL_SCANCODE_A, SDLK_a, 65, 26},
    KeyRun{SDL_SCANCODE_1, SDLK_1, 49, 9},
    KeyRun{SDL_SCANCODE_0, SDLK_0, 48},
    KeyRun{SDL_SCANCODE_F1, SDLK_F1, 112, 12},
    KeyRun{SDL_SCANCODE_F13, SDLK_F13, 124, 12},
    // Editing and cursor keys.
    KeyRun{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
    KeyRun{SDL_SCANCODE_TAB, SDLK_TAB, 9},
    KeyRun{SDL_SCANCODE_CLEAR, SDLK_CLEAR, 12},
    KeyRun{SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
    KeyRun{SDL_SCANCODE_PAUSE, SDLK_PAUSE, 19},
    KeyRun{SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 20},
    KeyRun{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
    KeyRun{SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
    KeyRun{SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
    KeyRun{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 34},
    KeyRun{SDL_SCANCODE_END, SDLK_END, 35},
    KeyRun{SDL_SCANCODE_HOME, SDLK_HOME, 36},
    KeyRun{SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
    KeyRun{SDL_SCANCODE_UP, SDLK_UP, 38},
    KeyRun{SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
    KeyRun{SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
    KeyRun{SDL_SCANCODE_SELECT, SDLK_SELECT, 41},
    KeyRun{SDL_SCANCODE_EXECUTE, SDLK_EXECUTE, 43},
    KeyRun{SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 44},
    KeyRun{SDL_SCANCODE_INSERT, SDLK_INSERT, 45},
    KeyRun{SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
    KeyRun{SDL_SCANCODE_HELP, SDLK_HELP, 47},
    // Modifiers: both sides give the one code.
    KeyRun{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
    KeyRun{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
    KeyRun{SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
    KeyRun{SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
    KeyRun{SDL_SCANCODE_LALT, SDLK_LALT, 18},
    KeyRun{SDL_SCANCODE_RALT, SDLK_RALT, 18},
    KeyRun{SDL_SCANCODE_LGUI, SDLK_LGUI, 91},
    KeyRun{SDL_SCANCODE_RGUI, SDLK_RGUI, 92},
    KeyRun{SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 93},
    KeyRun{SDL_SCANCODE_SLEEP, SDLK_SLEEP, 95},
    // Keypad.
    KeyRun{SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
    KeyRun{SDL_SCANCODE_KP_1, SDLK_KP_1, 97, 9},
    KeyRun{SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106},
    KeyRun{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107},
    KeyRun{SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109},
    KeyRun{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 110},
    KeyRun{SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
    KeyRun{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
    KeyRun{SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 144},
    KeyRun{SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 145},
    // Media keys.
    KeyRun{SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE, 173},
    KeyRun{SDL_SCANCODE_VOLUMEDOWN, SDLK_VOLUMEDOWN, 174},
    KeyRun{SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 175},
    KeyRun{SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, 176},
    KeyRun{SDL_SCANCODE_AUDIOPREV, SDLK_AUDIOPREV, 177},
    KeyRun{SDL_SCANCODE_AUDIOSTOP, SDLK_AUDIOSTOP, 178},
    KeyRun{SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 179},
    // Punctuation, at the places and with the codes of a US keyboard.
    KeyRun{SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 186},
    KeyRun{SDL_SCANCODE_EQUALS, SDLK_EQUALS, 187},
    KeyRun{SDL_SCANCODE_COMMA, SDLK_COMMA, 188},
    KeyRun{SDL_SCANCODE_MINUS, SDLK_MINUS, 189},
    KeyRun{SDL_SCANCODE_PERIOD, SDLK_PERIOD, 190},
    KeyRun{SDL_SCANCODE_SLASH, SDLK_SLASH, 191},
    KeyRun{SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 192},
    KeyRun{SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 219},
    KeyRun{SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 220},
    KeyRun{SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 221},
    KeyRun{SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 222},
    KeyRun{SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 226},
};

std::int16_t byKeycode(SDL_Keycode key) {
    for (const KeyRun& run : kKeys) {
        if (key >= run.keycode && key < run.keycode + run.count) {
            // For example SDLK_c is SDLK_a + 2, so it falls in the letter run and gives 65 + 2 =
            // 67.
            return static_cast<std::int16_t>(run.virtualKey + (key - run.keycode));
        }
    }
    // No run holds the keycode; virtualKeyCode takes this 0 as the cue to look the key up by its
    // place.
    return 0;
}

std::int16_t byScancode(SDL_Scancode place) {
    for (const KeyRun& run : kKeys) {
        if (place >= run.scancode && place < run.scancode + run.count) {
            // For example SDL_SCANCODE_F3 is two past SDL_SCANCODE_F1, giving 112 + 2 = 114.
            return static_cast<std::int16_t>(run.virtualKey + (place - run.scancode));
        }
    }
    return 0;
}

}  // namespace

std::int16_t virtualKeyCode(const SDL_Keysym& key) {
    const std::int16_t code = byKeycode(key.sym);
    // A key whose layout meaning has a code keeps it; a Cyrillic letter's keycode matches no row,
    // so its US place decides. If both lookups miss, the result is 0.
    return code != 0 ? code : byScancode(key.scancode);
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and right key, so either side sets the
// same bit; Ctrl with Alt, for example, gives 2 + 4 = 6.
std::int16_t shiftState(std::uint16_t sdlModifiers) {
    std::int16_t bits = 0;
    if ((sdlModifiers & KMOD_SHIFT) != 0) bits |= 1;
    if ((sdlModifiers & KMOD_CTRL) != 0) bits |= 2;
    if ((sdlModifiers & KMOD_ALT) != 0) bits |= 4;
    return bits;
}

}  // namespace zk::ui
