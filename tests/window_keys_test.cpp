// The keys as the game reads them: SDL key events turned into the virtual
// key codes and Shift bits of the desktop the game was written for.
#include "ui/desktop/key_codes.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    std::int16_t expected;
};

SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode keycode) {
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = keycode;
    return key;
}

// The game's own key first, then the first and last key of each run, a few
// single keys, and the cases that do not come straight from the table.
const KeyCase kKeyCases[] = {
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, 38},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
    {"A", SDL_SCANCODE_A, SDLK_a, 65},
    {"Z", SDL_SCANCODE_Z, SDLK_z, 90},
    {"0", SDL_SCANCODE_0, SDLK_0, 48},
    {"1", SDL_SCANCODE_1, SDLK_1, 49},
    {"9", SDL_SCANCODE_9, SDLK_9, 57},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 112},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, 123},
    {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
    {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
    {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 9},
    {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
    {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
    {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, 18},
    {"semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 186},
    {"backquote", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 192},
    {"left bracket", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 219},
    {"quote", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 222},
    // A French layout: the key at the US "Q" types "a", and is A.
    {"AZERTY a", SDL_SCANCODE_Q, SDLK_a, 65},
    // A Russian layout: "ф" has no code of its own; its key is where A is.
    {"Cyrillic ef", SDL_SCANCODE_A, 0x0444, 65},
    {"unknown", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
};

TEST(WindowKeys, EachKeyGetsItsVirtualKeyCode) {
    for (const KeyCase& c : kKeyCases) {
        EXPECT_EQ(zk::ui::virtualKeyCode(keysym(c.scancode, c.keycode)), c.expected) << c.name;
    }
}

TEST(WindowKeys, ModifiersBecomeShiftBits) {
    const struct {
        Uint16 modifiers;
        std::int16_t expected;
    } cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, 1},
        {KMOD_RSHIFT, 1},
        {KMOD_LCTRL, 2},
        {KMOD_RALT, 4},
        {KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT, 7},
        // Lock states and the Windows key are not part of Shift.
        {KMOD_NUM | KMOD_CAPS | KMOD_GUI, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zk::ui::shiftState(c.modifiers), c.expected) << "modifiers " << c.modifiers;
    }
}

}  // namespace
