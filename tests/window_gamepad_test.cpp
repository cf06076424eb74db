// The gamepads as the game hears them. SDL's virtual pads (which SDL maps as
// game controllers by itself) are pressed, plugged in and pulled out, alone
// and together with the keyboard: first through the input alone, with the
// game's ticks in the test's hand, then through the real window and its
// loop on SDL's offscreen video driver.
#include "game/form1.h"
#include "tools/scripted_random.h"
#include "ui/desktop/game_input.h"
#include "ui/desktop/game_window.h"
#include "ui/desktop/pictures.h"
#include "ui/contract/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zk::ui::GameInput;
using zk::ui::GameKey;

// The game window's id in the tests of the input alone.
constexpr Uint32 kGameWindow = 1;

// A pad of SDL's making: attached, opened by the test to set its buttons
// and triggers, and pulled out again.
class VirtualPad {
public:
    VirtualPad() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(joystick_);
        // The triggers at rest, as a real pad's are (a virtual axis starts
        // in the middle of its range).
        pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    SDL_JoystickID id() const { return id_; }
    // The virtual pad's own buttons and axes are numbered in SDL's order of
    // a game controller's, which is how SDL maps it.
    void press(int button) { SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED); }
    void release(int button) { SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED); }
    // `raw` is the joystick's value, from SDL_JOYSTICK_AXIS_MIN (a trigger
    // at rest) to SDL_JOYSTICK_AXIS_MAX (pulled all the way).
    void pull(SDL_GameControllerAxis axis, Sint16 raw) { SDL_JoystickSetVirtualAxis(joystick_, axis, raw); }
    void unplug() {
        if (joystick_ == nullptr) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

SDL_Event downArrowKey(Uint32 type, Uint32 window, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = SDL_SCANCODE_DOWN;
    event.key.keysym.sym = SDLK_DOWN;
    return event;
}

SDL_Event returnKey() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    event.key.keysym.sym = SDLK_RETURN;
    return event;
}

// A mouse button (or a finger, as SDL hands it on) at a window.
SDL_Event click(Uint32 type, Uint32 window, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = 100;
    event.button.y = 100;
    return event;
}

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

bool isDownArrow(int button) {
    return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN;
}

// What the game heard, one word a key: "D" and "U" for the Down arrow's
// key-down and key-up, "d" and "u" for a key with no code, else the code.
std::string words(const std::vector<GameKey>& keys) {
    std::ostringstream text;
    for (const GameKey& key : keys) {
        if (text.tellp() > 0) text << ' ';
        if (key.code == zk::kDownArrowKey) {
            text << (key.down ? "D" : "U");
        } else if (key.code == zk::ui::kNoKeyCode) {
            text << (key.down ? "d" : "u");
        } else {
            text << (key.down ? "down" : "up") << key.code;
        }
        if (key.shift != 0) text << "+shift" << key.shift;
    }
    return text.str();
}

// ---- the input alone ----

// The input, two pads plugged in after it started, and a game that hears
// what the input passes on; the test runs the ticks.
struct Rig {
    GameInput input;
    std::array<VirtualPad, 2> pads;
    zk::Platform platform;
    zk::ScriptedRandom random;
    zk::Form1 game{platform, random};
    std::vector<GameKey> heard;

    Rig() {
        game.Form_Load();
        settle();
    }

    // SDL reads the pads (their changes become events), and every event
    // goes through the input; what the game is to hear, it hears.
    void settle() {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1) {
            if (const std::optional<GameKey> key = input.translate(event, kGameWindow)) {
                heard.push_back(*key);
                zk::ui::tell(game, *key);
            }
        }
    }

    // Starts a game as the keyboard's space bar does, past the input.
    void start() {
        std::int16_t space = 32;
        game.Form_KeyDown(space, 0);
        ASSERT_EQ(game.started, 1);
    }

    // Plays a script of steps: "K+", "K*" and "K-" press, repeat and release
    // the keyboard's Down arrow; "M+"/"M-" the pointer's left button on the
    // game window, "R+"/"R-" its right button, "O+"/"O-" its left button on
    // another window of the game (the box); "A1+"/"A1-" the south button of
    // pad 1 (or 2), "V1+"/"V1-" its D-pad down, "B1+"/"B1-" its east button;
    // "X1" pulls pad 1 out; "t3" runs three ticks.
    void play(const std::string& script) {
        std::istringstream steps(script);
        std::string step;
        while (steps >> step) {
            if (step[0] == 't') {
                for (int n = std::stoi(step.substr(1)); n > 0; --n) game.Timer1_Timer();
                continue;
            }
            const Uint32 mouse = step[1] == '-' ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
            if (step[0] == 'K') {
                push(downArrowKey(step[1] == '-' ? SDL_KEYUP : SDL_KEYDOWN, kGameWindow, step[1] == '*'));
            } else if (step[0] == 'M') {
                push(click(mouse, kGameWindow));
            } else if (step[0] == 'R') {
                push(click(mouse, kGameWindow, SDL_BUTTON_RIGHT));
            } else if (step[0] == 'O') {
                push(click(mouse, kGameWindow + 1));
            } else {
                VirtualPad& pad = pads.at(step[1] - '1');
                if (step[0] == 'X') {
                    pad.unplug();
                } else {
                    const int button = step[0] == 'A'   ? SDL_CONTROLLER_BUTTON_A
                                       : step[0] == 'V' ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                                        : SDL_CONTROLLER_BUTTON_B;
                    if (step[2] == '+') {
                        pad.press(button);
                    } else {
                        pad.release(button);
                    }
                }
            }
            settle();
        }
    }
};

TEST(WindowGamepads, PadsComeAndGo) {
    GameInput input;
    auto settle = [&input] {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1) EXPECT_FALSE(input.translate(event, kGameWindow));
    };
    settle();
    EXPECT_EQ(input.pads(), 0u);
    {
        VirtualPad first;
        settle();
        EXPECT_EQ(input.pads(), 1u);
        EXPECT_NE(SDL_GameControllerFromInstanceID(first.id()), nullptr) << "the input holds the pad open";
        VirtualPad second;
        settle();
        EXPECT_EQ(input.pads(), 2u);
        first.unplug();
        settle();
        EXPECT_EQ(input.pads(), 1u);
    }
    settle();
    EXPECT_EQ(input.pads(), 0u);
    VirtualPad again;
    settle();
    EXPECT_EQ(input.pads(), 1u);
}

// On the title, with no pad open, SDL sleeps until an event comes and only
// then looks for new pads: the input wakes it now and then.
TEST(WindowGamepads, TheInputWakesSdlToLookForPads) {
    GameInput input;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event event{};
    bool woken = false;
    // However slow the machine, a wake-up comes; the bound only keeps a
    // broken input from hanging the test.
    for (int tries = 0; tries < 100 && !woken; ++tries) {
        woken = SDL_WaitEventTimeout(&event, 100) == 1 && event.type >= SDL_USEREVENT;
    }
    EXPECT_TRUE(woken);
}

// Any button starts a game from the title, as any key does. The south
// button and the D-pad's down are the Down arrow, which the start consumes;
// its release then fires ball 0 at once, as the keyboard's Down arrow
// released before its first repeat does (a pad has no repeat). Any other
// button is a key with no code, and its release does nothing.
TEST(WindowGamepads, AnyButtonStartsAGameFromTheTitle) {
    struct Control {
        std::string name;
        int button;  // or -1 for a trigger
        SDL_GameControllerAxis trigger;
    };
    std::vector<Control> controls;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        controls.push_back({SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)), b,
                            SDL_CONTROLLER_AXIS_INVALID});
    }
    controls.push_back({"left trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT});
    controls.push_back({"right trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT});

    int tried = 0;
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        Rig rig;
        VirtualPad& pad = rig.pads[0];
        SDL_GameController* mapped = SDL_GameControllerFromInstanceID(pad.id());
        ASSERT_NE(mapped, nullptr);
        // SDL's virtual pad has every button but the touchpad.
        if (c.button >= 0 && !SDL_GameControllerHasButton(mapped, static_cast<SDL_GameControllerButton>(c.button))) {
            continue;
        }
        ++tried;
        ASSERT_EQ(rig.game.started, 0);
        if (c.button >= 0) {
            pad.press(c.button);
        } else {
            pad.pull(c.trigger, SDL_JOYSTICK_AXIS_MAX);
        }
        rig.settle();
        EXPECT_EQ(rig.game.started, 1);
        EXPECT_FALSE(rig.platform.scene().frame.title.visible);
        EXPECT_EQ(rig.platform.scene().interval, 1);
        if (c.button >= 0) {
            pad.release(c.button);
        } else {
            pad.pull(c.trigger, SDL_JOYSTICK_AXIS_MIN);
        }
        rig.settle();
        // SDL holds back the release of the guide button until it has been
        // down a tenth of a second, so that the system sees it.
        for (int tries = 0; tries < 500 && rig.heard.size() < 2; ++tries) {
            SDL_Delay(10);
            rig.settle();
        }
        const bool down = isDownArrow(c.button);
        EXPECT_EQ(words(rig.heard), down ? "D U" : "d u");
        EXPECT_EQ(rig.game.ballsInHand, down ? 29 : 30);
        EXPECT_EQ(rig.game.nextBall, down ? 1 : 0);
    }
    EXPECT_GE(tried, 20) << "buttons and triggers tried";
}

// In play, no button but the two Down arrows does anything; not even to a
// charge that is running.
TEST(WindowGamepads, OtherButtonsDoNothingInPlay) {
    Rig rig;
    rig.start();
    VirtualPad& pad = rig.pads[0];
    pad.press(SDL_CONTROLLER_BUTTON_A);
    rig.settle();
    rig.game.Timer1_Timer();
    const zk::GameState before = rig.game;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (isDownArrow(b)) continue;
        pad.press(b);
        rig.settle();
        pad.release(b);
        rig.settle();
    }
    pad.pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    rig.settle();
    pad.pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    rig.settle();
    // The sticks are no buttons.
    pad.pull(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX);
    rig.settle();
    const zk::GameState& after = rig.game;
    EXPECT_EQ(after.ballHeld, before.ballHeld);
    EXPECT_EQ(after.ballCharge, before.ballCharge);
    EXPECT_EQ(after.ballMode, before.ballMode);
    EXPECT_EQ(after.nextBall, before.nextBall);
    EXPECT_EQ(after.ballsInHand, before.ballsInHand);
    for (const GameKey& key : rig.heard) {
        if (key.code != zk::kDownArrowKey) {
            EXPECT_EQ(key.code, zk::ui::kNoKeyCode);
        }
    }
    pad.release(SDL_CONTROLLER_BUTTON_A);
    rig.settle();
    EXPECT_EQ(rig.game.ballCharge[0], 1);
    EXPECT_EQ(rig.game.ballsInHand, 29);
}

// A trigger is a button once pulled past half its travel: one key-down
// however far it goes on, one key-up when it comes back.
TEST(WindowGamepads, ATriggerIsAButton) {
    Rig rig;
    VirtualPad& pad = rig.pads[0];
    // The joystick's range is -32768..32767; half the trigger's travel is 0.
    for (const Sint16 raw : {-20000, -100, 10000, 32767, 20000, -1000, -32768}) {
        pad.pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT, raw);
        rig.settle();
    }
    EXPECT_EQ(words(rig.heard), "d u");
}

// A trigger counts as a button from exactly half its travel (the game
// controller's trigger runs from 0 to SDL_JOYSTICK_AXIS_MAX), and the two
// triggers are two buttons: the right one pulled while the left is held is
// a press of its own, and so is each release. The values go to the input as
// SDL reports a trigger, not through a virtual pad's raw axis, whose
// scaling would blur the one step that matters.
TEST(WindowGamepads, TriggersAreTwoButtonsFromHalfTheirTravel) {
    constexpr Sint16 kHalf = SDL_JOYSTICK_AXIS_MAX / 2;  // 16383
    constexpr auto kLeft = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    constexpr auto kRight = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    struct Pull {
        SDL_GameControllerAxis trigger;
        Sint16 value;
    };
    struct Case {
        const char* name;
        std::vector<Pull> pulls;
        const char* heard;
    };
    const Case cases[] = {
        {"one short of half is nothing", {{kLeft, kHalf - 1}}, ""},
        {"half is a press", {{kLeft, kHalf}}, "d"},
        {"half, then one short of it", {{kLeft, kHalf}, {kLeft, kHalf - 1}}, "d u"},
        {"the right trigger alike", {{kRight, kHalf - 1}, {kRight, kHalf}, {kRight, 0}}, "d u"},
        {"left, right, left back, right back",
         {{kLeft, SDL_JOYSTICK_AXIS_MAX}, {kRight, SDL_JOYSTICK_AXIS_MAX}, {kLeft, 0}, {kRight, 0}},
         "d d u u"},
        {"right held while left comes and goes",
         {{kRight, kHalf}, {kLeft, kHalf}, {kLeft, 0}, {kLeft, kHalf}},
         "d d u d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (const Pull& pull : c.pulls) {
            SDL_Event event{};
            event.type = SDL_CONTROLLERAXISMOTION;
            event.caxis.which = rig.pads[0].id();
            event.caxis.axis = static_cast<Uint8>(pull.trigger);
            event.caxis.value = pull.value;
            push(event);
            rig.settle();
        }
        EXPECT_EQ(words(rig.heard), c.heard);
    }
}

// The keyboard's Down arrow and the pads' share one key; one release fires
// one ball, however many hands held it, and its charge runs from the first
// press to the last release.
TEST(WindowGamepads, KeyboardAndPadsShareTheDownArrow) {
    struct Case {
        const char* name;
        const char* script;
        const char* heard;
        std::vector<int> charges;  // of the balls fired, in order
    };
    const Case cases[] = {
        {"the keyboard", "K+ t1 K* t1 K* t1 K-", "D D D U", {3}},
        {"the south button", "A1+ t3 A1-", "D U", {3}},
        {"the D-pad's down", "V1+ t3 V1-", "D U", {3}},
        {"keyboard held, pad pressed and released", "K+ t2 A1+ t2 A1- t2 K-", "D D U", {6}},
        {"pad held, keyboard pressed and released", "A1+ t2 K+ t2 K- t2 A1-", "D D U", {6}},
        {"keyboard first, pad last", "K+ t2 A1+ t2 K- t2 A1-", "D D U", {6}},
        {"the keyboard repeats while a pad holds", "A1+ t1 K+ t1 K* t1 A1- t1 K* t1 K-", "D D D D U", {5}},
        {"two pads", "A1+ t2 A2+ t2 A1- t2 A2-", "D D U", {6}},
        {"both Down arrows of one pad", "A1+ t2 V1+ t2 A1- t2 V1-", "D D U", {6}},
        {"one after the other", "A1+ t2 A1- t1 K+ t3 K- t1 A2+ t4 A2-", "D U D U D U", {2, 3, 4}},
        {"another button during a charge", "A1+ t2 B1+ B1- t2 A1-", "D d u U", {4}},
        {"a pad pulled out while it holds", "A1+ t3 X1 t2", "D U", {3}},
        {"a pad pulled out while the keyboard holds too", "K+ t2 A1+ t2 X1 t2 K-", "D D U", {6}},
        {"a pad pulled out after its release", "A1+ t1 A1- t1 X1 t1 K+ t2 K-", "D U D U", {1, 2}},
        // The box took the key-down; the release still fires.
        {"a keyboard release with nothing held", "K-", "U", {0}},
        {"the pointer", "M+ t3 M-", "D U", {3}},
        {"keyboard held, pointer pressed and released", "K+ t2 M+ t2 M- t2 K-", "D D U", {6}},
        {"pointer held, pad pressed and released", "M+ t2 A1+ t2 A1- t2 M-", "D D U", {6}},
        {"the pointer's right button", "R+ t2 R-", "", {}},
        {"a click on another window of the game", "O+ t2 O-", "", {}},
        // The click that pressed the box's OK comes up at the title.
        {"a pointer release with nothing held", "M-", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.start();
        rig.play(c.script);
        EXPECT_EQ(words(rig.heard), c.heard);
        const int fired = static_cast<int>(c.charges.size());
        EXPECT_EQ(rig.game.ballsInHand, 30 - fired);
        EXPECT_EQ(rig.game.nextBall, fired);
        for (int ball = 0; ball < fired; ++ball) {
            EXPECT_EQ(rig.game.ballCharge[ball], c.charges[ball]) << "ball " << ball;
        }
        for (int ball = 0; ball < zk::kBalls; ++ball) EXPECT_EQ(rig.game.ballHeld[ball], 0) << "ball " << ball;
    }
}

// SDL lets go of an unplugged pad's buttons before it says the pad is gone;
// should it ever say so first, the pad's hold ends all the same, once.
TEST(WindowGamepads, APadGoneBeforeItsButtonsComeUpLetsGo) {
    Rig rig;
    rig.start();
    auto gone = [&rig](int pad) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERDEVICEREMOVED;
        event.cdevice.which = rig.pads.at(pad).id();
        push(event);
        rig.settle();
    };
    rig.play("A1+ t2 K+ t1");
    gone(0);
    EXPECT_EQ(words(rig.heard), "D D") << "the keyboard holds on";
    rig.play("K-");
    EXPECT_EQ(words(rig.heard), "D D U");
    rig.play("A2+ t2");
    gone(1);
    gone(1);  // told twice
    EXPECT_EQ(words(rig.heard), "D D U D U");
    EXPECT_EQ(rig.game.ballCharge[0], 3);
    EXPECT_EQ(rig.game.ballCharge[1], 2);
    EXPECT_EQ(rig.input.pads(), 0u);
}

// SDL may still deliver events of a pad after it has said the pad is gone.
// They are not the game's: the pad's hold on the Down arrow ended when it
// went, and a late release must not fire a second ball, nor a late press
// start a charge that nothing would end.
TEST(WindowGamepads, ARemovedPadsLateEventsAreIgnored) {
    struct Case {
        const char* name;
        Uint32 type;
        Uint8 button;
    };
    const Case cases[] = {
        {"the south button's release", SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A},
        {"the D-pad's release", SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"a press of the south button", SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A},
        {"a press of another button", SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.start();
        rig.play("A1+ V1+ t3");
        const SDL_JoystickID gone = rig.pads[0].id();
        SDL_Event removed{};
        removed.type = SDL_CONTROLLERDEVICEREMOVED;
        removed.cdevice.which = gone;
        push(removed);
        rig.settle();
        ASSERT_EQ(words(rig.heard), "D D U") << "the pad's hold ended with it";
        SDL_Event late{};
        late.type = c.type;
        late.cbutton.which = gone;
        late.cbutton.button = c.button;
        late.cbutton.state = c.type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(late);
        rig.settle();
        EXPECT_EQ(words(rig.heard), "D D U");
        EXPECT_EQ(rig.game.ballsInHand, 29);
        EXPECT_EQ(rig.game.nextBall, 1);
        EXPECT_EQ(rig.game.ballHeld[1], 0);
    }
}

// Keys typed at another window of the game (the box, closed since) are not
// the game's, but their release still lets go of the Down arrow.
TEST(WindowGamepads, AReleaseAtAnotherWindowStillLetsGo) {
    Rig rig;
    rig.start();
    constexpr Uint32 kBox = kGameWindow + 1;
    push(downArrowKey(SDL_KEYDOWN, kBox));
    push(downArrowKey(SDL_KEYUP, kBox));
    rig.settle();
    rig.play("A1+ t2 A1-");
    EXPECT_EQ(words(rig.heard), "D U");
    EXPECT_EQ(rig.game.ballsInHand, 29);
}

// ---- through the window ----

// Runs the window's loop until a given number of ticks have run.
class TickCounter final : public zk::ui::LoopObserver {
public:
    explicit TickCounter(int ticks) : left_(ticks) {}
    void onTick(zk::ui::TickClock::time_point, zk::ui::TickClock::time_point) override {
        if (--left_ == 0) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    void onFrame() override {}

private:
    int left_;
};

class WindowGamepadsLoop : public ::testing::Test {
protected:
    // SDL reads the pads, and the window handles every event so far: a quit
    // request queued behind them ends its loop.
    void settle() {
        SDL_PumpEvents();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        window_.run();
    }
    // A button pressed and released. (SDL sees only where a virtual pad's
    // button is when it reads the pad, not how it got there.)
    void tap(VirtualPad& pad, int button) {
        pad.press(button);
        settle();
        pad.release(button);
        settle();
    }
    void runTicks(int ticks) {
        ASSERT_NE(window_.scene().interval, 0) << "no ticks would come";
        TickCounter counter(ticks);
        window_.run(&counter);
    }
    // The next tick ends the game: the shown count steps from 1 to 0.
    void endTheGame() {
        window_.game().ballsInHand = 0;
        window_.game().shownBalls = 1;
        runTicks(1);
        ASSERT_TRUE(window_.boxOpen());
    }
    zk::Form1& game() { return window_.game(); }
    Uint32 gameWindow() { return SDL_GetWindowID(window_.window()); }

    // Long enough a charge to tell it from a stale one.
    static constexpr int kHeldTicks = 5;

    zk::ui::GameWindow window_{zk::ui::picturesDir()};
};

// A click (or a tap) on the title starts the game, and its release fires
// ball 0, as the Down arrow's would; a press held on the playfield charges.
TEST_F(WindowGamepadsLoop, APointerPlaysTheGame) {
    push(click(SDL_MOUSEBUTTONDOWN, gameWindow()));
    settle();
    EXPECT_FALSE(window_.scene().frame.title.visible);
    push(click(SDL_MOUSEBUTTONUP, gameWindow()));
    settle();
    EXPECT_EQ(game().nextBall, 1);
    push(click(SDL_MOUSEBUTTONDOWN, gameWindow()));
    settle();
    EXPECT_EQ(game().ballHeld[1], 1);
    runTicks(kHeldTicks);
    push(click(SDL_MOUSEBUTTONUP, gameWindow()));
    settle();
    EXPECT_EQ(game().nextBall, 2);
    EXPECT_GE(game().ballCharge[1], kHeldTicks);
}

TEST_F(WindowGamepadsLoop, APadPlaysTheGame) {
    VirtualPad pad;
    settle();
    ASSERT_NE(SDL_GameControllerFromInstanceID(pad.id()), nullptr) << "the window opened the pad";

    pad.press(SDL_CONTROLLER_BUTTON_START);
    settle();
    EXPECT_FALSE(window_.scene().frame.title.visible);
    EXPECT_EQ(window_.scene().interval, 1);
    pad.release(SDL_CONTROLLER_BUTTON_START);
    settle();

    // Each Down arrow charges while it is held and fires on release. (The
    // number of balls in hand may grow meanwhile: nextBall counts shots.)
    for (const int button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_DOWN}) {
        SCOPED_TRACE(button);
        const int ball = static_cast<int>(game().nextBall);
        pad.press(button);
        settle();
        EXPECT_EQ(game().ballHeld[ball], 1);
        runTicks(kHeldTicks);
        pad.release(button);
        settle();
        EXPECT_EQ(game().nextBall, ball + 1);
        EXPECT_EQ(game().ballHeld[ball], 0);
        EXPECT_GE(game().ballCharge[ball], kHeldTicks);
        EXPECT_NE(game().ballMode[ball], zk::Ready);
    }

    // Another button does nothing.
    pad.press(SDL_CONTROLLER_BUTTON_X);
    settle();
    pad.release(SDL_CONTROLLER_BUTTON_X);
    settle();
    EXPECT_EQ(game().nextBall, 2);
    EXPECT_EQ(game().ballHeld[2], 0);

    // Pulled out in the middle of a charge: the ball is fired, not left
    // charging for ever.
    pad.press(SDL_CONTROLLER_BUTTON_A);
    settle();
    runTicks(kHeldTicks);
    pad.unplug();
    settle();
    EXPECT_EQ(game().nextBall, 3);
    EXPECT_EQ(game().ballHeld[2], 0);
    EXPECT_GE(game().ballCharge[2], kHeldTicks);

    // Another pad plugged in during play takes over.
    VirtualPad another;
    settle();
    another.press(SDL_CONTROLLER_BUTTON_A);
    settle();
    runTicks(kHeldTicks);
    another.release(SDL_CONTROLLER_BUTTON_A);
    settle();
    EXPECT_EQ(game().nextBall, 4);

    // The keyboard and the pad together fire one ball.
    push(downArrowKey(SDL_KEYDOWN, gameWindow()));
    settle();
    another.press(SDL_CONTROLLER_BUTTON_A);
    settle();
    runTicks(kHeldTicks);
    another.release(SDL_CONTROLLER_BUTTON_A);
    settle();
    EXPECT_EQ(game().ballHeld[4], 1) << "the keyboard still holds the Down arrow";
    push(downArrowKey(SDL_KEYUP, gameWindow()));
    settle();
    EXPECT_EQ(game().nextBall, 0);
    EXPECT_EQ(game().ballHeld[4], 0);
    EXPECT_GE(game().ballCharge[4], kHeldTicks);
}

// A pad's south button held into the game-over box and released while it
// is open: the game does not hear the release, but the Down arrow is free
// again, so the keyboard's next one fires.
TEST_F(WindowGamepadsLoop, APadReleasedUnderTheBoxLetsGo) {
    VirtualPad pad;
    settle();
    tap(pad, SDL_CONTROLLER_BUTTON_START);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    settle();
    endTheGame();
    pad.release(SDL_CONTROLLER_BUTTON_A);
    settle();
    ASSERT_TRUE(window_.boxOpen());
    push(returnKey());
    settle();
    ASSERT_FALSE(window_.boxOpen());
    ASSERT_EQ(game().started, 0);

    push(downArrowKey(SDL_KEYDOWN, gameWindow()));
    push(downArrowKey(SDL_KEYUP, gameWindow()));
    settle();
    EXPECT_EQ(game().started, 1);
    EXPECT_EQ(game().nextBall, 1) << "the keyboard's release fired ball 0";
}

// The keyboard's Down arrow released just as the box closes goes with the
// keys typed at the box, unheard by the game as before; but the Down arrow
// is free again, so the pad's next one fires.
TEST_F(WindowGamepadsLoop, AKeyReleasedAsTheBoxClosesLetsGo) {
    VirtualPad pad;
    settle();
    push(downArrowKey(SDL_KEYDOWN, gameWindow()));  // starts the game
    push(downArrowKey(SDL_KEYUP, gameWindow()));    // fires ball 0
    push(downArrowKey(SDL_KEYDOWN, gameWindow()));  // charges ball 1
    settle();
    ASSERT_EQ(game().ballHeld[1], 1);
    endTheGame();
    push(returnKey());
    push(downArrowKey(SDL_KEYUP, 0));
    settle();
    ASSERT_FALSE(window_.boxOpen());
    EXPECT_EQ(game().nextBall, 0) << "the release went with the box's keys";

    tap(pad, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(game().started, 1);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    settle();
    pad.release(SDL_CONTROLLER_BUTTON_A);
    settle();
    EXPECT_EQ(game().nextBall, 1) << "the pad's release fired ball 0";
}

// A player with only a pad closes the box with A: the press is the box's,
// and so is its release, which fires nothing at the title. The next A
// starts a game as any button does.
TEST_F(WindowGamepadsLoop, APadClosesTheBoxAndItsReleaseStaysWithTheBox) {
    VirtualPad pad;
    settle();
    tap(pad, SDL_CONTROLLER_BUTTON_START);
    endTheGame();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    settle();
    ASSERT_FALSE(window_.boxOpen()) << "A pressed OK";
    pad.release(SDL_CONTROLLER_BUTTON_A);
    settle();
    EXPECT_EQ(game().started, 0);
    EXPECT_EQ(game().ballsInHand, 30) << "the release of the box's A fired a ball at the title";

    tap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game().started, 1);
    EXPECT_EQ(game().nextBall, 1) << "A's release after the start fired ball 0, as a key's does";
}

// After A has closed the box and come up, the Down arrow is free: each of
// the other hands that hold it starts the next game with its press and
// fires ball 0 with its release. (A stale hold of the box's A would keep
// that release from the game; A itself pressed again would hide it.)
TEST_F(WindowGamepadsLoop, AfterTheBoxsAEveryDownArrowStartsAndFires) {
    VirtualPad pad;
    settle();
    struct Hand {
        const char* name;
        std::function<void(bool down)> use;
    };
    const Hand hands[] = {
        {"the keyboard's Down arrow",
         [&](bool down) { push(downArrowKey(down ? SDL_KEYDOWN : SDL_KEYUP, gameWindow())); }},
        {"the D-pad's down",
         [&](bool down) {
             if (down) {
                 pad.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
             } else {
                 pad.release(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
             }
         }},
        {"the pointer", [&](bool down) { push(click(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, gameWindow())); }},
    };
    for (const Hand& hand : hands) {
        SCOPED_TRACE(hand.name);
        if (game().started == 0) tap(pad, SDL_CONTROLLER_BUTTON_START);
        endTheGame();
        tap(pad, SDL_CONTROLLER_BUTTON_A);
        ASSERT_FALSE(window_.boxOpen()) << "A pressed OK";
        ASSERT_EQ(game().started, 0);
        hand.use(true);
        settle();
        EXPECT_EQ(game().started, 1);
        hand.use(false);
        settle();
        EXPECT_EQ(game().nextBall, 1) << "the release fired ball 0";
        EXPECT_EQ(game().ballsInHand, 29);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Windows that no one sees, on no display. They never get the keyboard,
    // and SDL drops a pad's presses meant for an application that does not
    // have it. Set in the environment, since SDL_Quit forgets the hints set
    // by SDL_SetHint, and each window test starts and quits SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", 1);
    // Their surfaces in plain memory, as on X11: SDL would otherwise put an
    // OpenGL texture behind them, and load a whole OpenGL to do so.
    setenv(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
