// The keys as the game reads them: SDL key events turned into the virtual
// key codes and Shift bits of the desktop the game was written for; and
// the window's own keys (F11, Alt+Enter), which the game never hears.
#include "ui/desktop/key_codes.h"
#include "ui/desktop/window_keys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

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

// ---- the window's own keys ----------------------------------------------

struct NamedKey {
    const char* name;
    SDL_Keycode sym;
};
constexpr NamedKey kNamedKeys[] = {
    {"F11", SDLK_F11},   {"Alt", SDLK_LALT},    {"AltGr", SDLK_RALT},   {"Enter", SDLK_RETURN},
    {"KpEnter", SDLK_KP_ENTER}, {"Down", SDLK_DOWN}, {"A", SDLK_a},      {"F10", SDLK_F10},
};

const char* nameOf(SDL_Keycode sym) {
    for (const NamedKey& key : kNamedKeys) {
        if (key.sym == sym) return key.name;
    }
    return "?";
}

// Plays a sequence of words through the window's keys: "Alt+" presses the
// left Alt, "Alt-" releases it, "Alt*" is an auto-repeat of its press.
// SDL's modifier state follows the Alt keys as it does on a keyboard.
// Returns what the game hears in the same words, and counts the toggles.
std::string play(const std::string& sequence, int& toggles) {
    zk::ui::WindowKeys keys;
    std::istringstream words(sequence);
    std::ostringstream heard;
    Uint16 mod = KMOD_NONE;
    toggles = 0;
    for (std::string word; words >> word;) {
        const std::string name = word.substr(0, word.size() - 1);
        const char how = word.back();
        SDL_Keycode sym = SDLK_UNKNOWN;
        for (const NamedKey& key : kNamedKeys) {
            if (name == key.name) sym = key.sym;
        }
        EXPECT_NE(sym, SDLK_UNKNOWN) << word;
        const Uint16 altBit = sym == SDLK_LALT ? KMOD_LALT : sym == SDLK_RALT ? KMOD_RALT : 0;
        if (how == '+') mod |= altBit;
        SDL_KeyboardEvent event{};
        event.type = how == '-' ? SDL_KEYUP : SDL_KEYDOWN;
        event.state = how == '-' ? SDL_RELEASED : SDL_PRESSED;
        event.repeat = how == '*' ? 1 : 0;
        event.keysym.sym = sym;
        event.keysym.mod = mod;
        if (how == '-') mod &= static_cast<Uint16>(~altBit);
        const zk::ui::WindowKeys::Step step = keys.filter(event);
        toggles += step.toggleFullscreen ? 1 : 0;
        for (std::size_t i = 0; i < step.count; ++i) {
            const SDL_KeyboardEvent& passed = step.pass[i];
            if (heard.tellp() > 0) heard << ' ';
            heard << nameOf(passed.keysym.sym) << (passed.type == SDL_KEYUP ? '-' : passed.repeat != 0 ? '*' : '+');
        }
    }
    return heard.str();
}

TEST(WindowOwnKeys, F11AndAltEnterAreTheWindowsAndEveryOtherKeyTheGames) {
    const struct {
        const char* name;
        const char* typed;
        const char* heard;
        int toggles;
    } cases[] = {
        {"F11", "F11+ F11-", "", 1},
        {"F11 held: its repeats toggle nothing", "F11+ F11* F11* F11-", "", 1},
        {"F11 twice", "F11+ F11- F11+ F11-", "", 2},
        {"a repeat of an F11 pressed elsewhere", "F11* F11-", "", 0},
        {"Alt+Enter", "Alt+ Enter+ Enter- Alt-", "", 1},
        {"Alt+Enter, Alt let go first", "Alt+ Enter+ Alt- Enter* Enter-", "", 1},
        {"Alt held, Enter twice", "Alt+ Alt* Enter+ Enter- Alt* Enter+ Enter- Alt-", "", 2},
        {"AltGr and the keypad's Enter", "AltGr+ KpEnter+ KpEnter- AltGr-", "", 1},
        {"Enter alone is the game's", "Enter+ Enter* Enter-", "Enter+ Enter* Enter-", 0},
        {"Alt alone: heard at its release", "Alt+ Alt* Alt* Alt-", "Alt+ Alt-", 0},
        {"Alt+A: Alt heard before A", "Alt+ A+ A- Alt* Alt-", "Alt+ A+ A- Alt* Alt-", 0},
        {"Alt heard, then Enter with it", "Alt+ A+ A- Enter+ Enter- Alt-", "Alt+ A+ A- Alt-", 1},
        {"Alt+F11: F11 the window's, Alt still the game's", "Alt+ F11+ F11- Alt-", "Alt+ Alt-", 1},
        {"both Alts held, then a key", "Alt+ AltGr+ A+ A- AltGr- Alt-", "Alt+ AltGr+ A+ A- AltGr- Alt-", 0},
        {"both Alts held, then Enter", "Alt+ AltGr+ Enter+ Enter- AltGr- Alt-", "", 1},
        {"the Down arrow held across F11", "Down+ Down* F11+ F11- Down* Down-", "Down+ Down* Down* Down-", 1},
        {"the Down arrow held across Alt+Enter", "Down+ Alt+ Enter+ Enter- Alt- Down-", "Down+ Down-", 1},
        {"another function key", "F10+ F10-", "F10+ F10-", 0},
    };
    for (const auto& c : cases) {
        int toggles = 0;
        EXPECT_EQ(play(c.typed, toggles), c.heard) << c.name;
        EXPECT_EQ(toggles, c.toggles) << c.name;
    }
}

}  // namespace
