#include "ui/desktop/game_input.h"

#include "game/constants.h"
#include "ui/desktop/key_codes.h"

#include <algorithm>
#include <cstdio>

namespace zk::ui {

namespace {

// SDL finds a pad that was plugged in when it reads its events. While no pad
// is open and no tick is due (on the title, under the game-over box) the
// window sleeps in SDL until an event comes, so without this wake-up a new
// pad would go unnoticed until, say, the mouse crossed the window. With a
// pad open SDL reads the pads every millisecond by itself, and while the
// ticks run the window reads its events on every tick: the wake-up is
// needed only while neither is so (watchForPads).
constexpr Uint32 kHotplugLookMs = 250;

// A trigger is a button pressed once it is pulled past half its travel.
constexpr Sint16 kTriggerPulled = SDL_JOYSTICK_AXIS_MAX / 2;

bool isDownArrow(Uint8 button) {
    return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN;
}

// The wake-up's event type, registered once for the process; nothing but
// SDL's event loop sees it.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Runs on SDL's timer thread. One wake-up waiting is enough: a window that
// is busy elsewhere does not find a pile of them.
Uint32 pushWake(Uint32 interval, void*) {
    SDL_Event wake{};
    wake.type = wakeEventType();
    if (SDL_PeepEvents(&wake, 1, SDL_PEEKEVENT, wake.type, wake.type) == 0) SDL_PushEvent(&wake);
    return interval;
}

}  // namespace

void tell(Form1& game, GameKey key) {
    // The handlers may write the code (0 consumes the key); the copy is theirs.
    std::int16_t code = key.code;
    if (key.down) {
        game.Form_KeyDown(code, key.shift);
    } else {
        game.Form_KeyUp(code, key.shift);
    }
}

void DownArrow::press(Source source) {
    if (std::find(holders_.begin(), holders_.end(), source) == holders_.end()) holders_.push_back(source);
}

bool DownArrow::release(Source source) {
    std::erase(holders_, source);
    return holders_.empty();
}

bool DownArrow::holds(Source source) const {
    return std::find(holders_.begin(), holders_.end(), source) != holders_.end();
}

bool DownArrow::releasePad(SDL_JoystickID pad) {
    const auto held = std::erase_if(holders_, [pad](const Source& source) { return source.pad == pad; });
    return held > 0 && holders_.empty();
}

GameInput::Subsystem::Subsystem(Uint32 flags) : flags_(flags), started_(SDL_InitSubSystem(flags) == 0) {}

GameInput::Subsystem::~Subsystem() {
    if (started_) SDL_QuitSubSystem(flags_);
}

GameInput::Timer::Timer(Uint32 periodMs, SDL_TimerCallback callback)
    : id_(SDL_AddTimer(periodMs, callback, nullptr)) {}

GameInput::Timer::~Timer() {
    if (id_ != 0) SDL_RemoveTimer(id_);
}

GameInput::GameInput() : controllers_(SDL_INIT_GAMECONTROLLER), timers_(SDL_INIT_TIMER) {
    if (!controllers_.started()) {
        std::fprintf(stderr, "zorukaminan: no gamepads, only the keyboard: %s\n", SDL_GetError());
        return;
    }
    // Without the wake-up a pad plugged in on the title is found at the next
    // event of any kind: worse, but no reason to stop.
    watchAllowed_ = timers_.started() && wakeEventType() != static_cast<Uint32>(-1);
    watchForPads(true);
}

void GameInput::watchForPads(bool on) {
    if (!on || !watchAllowed_) {
        hotplugWake_.reset();
    } else if (!hotplugWake_) {
        hotplugWake_.emplace(kHotplugLookMs, pushWake);
    }
}

void GameInput::stopPadWatch() {
    watchAllowed_ = false;
    hotplugWake_.reset();
}

GameInput::~GameInput() = default;

std::optional<GameKey> GameInput::translate(const SDL_Event& event, Uint32 gameWindow) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return key(event.key, gameWindow);
    case SDL_CONTROLLERDEVICEADDED:
        open(event.cdevice.which);
        return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
        return close(event.cdevice.which);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return button(event.cbutton);
    case SDL_CONTROLLERAXISMOTION:
        return trigger(event.caxis);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return pointer(event.button, gameWindow);
    default:
        return std::nullopt;
    }
}

std::optional<GameKey> GameInput::key(const SDL_KeyboardEvent& key, Uint32 gameWindow) {
    // Auto-repeats come as key-downs too: the game counts on them.
    const GameKey heard{key.type == SDL_KEYDOWN, virtualKeyCode(key.keysym), shiftState(key.keysym.mod)};
    if (heard.code == kDownArrowKey) {
        if (heard.down) {
            down_.press(DownArrow::kKeyboard);
        } else if (!down_.release(DownArrow::kKeyboard)) {
            return std::nullopt;
        }
    }
    // A key typed at another window of the game (the box, closed since) is
    // not for it; one with no window at all is.
    if (key.windowID != 0 && key.windowID != gameWindow) return std::nullopt;
    return heard;
}

std::optional<GameKey> GameInput::button(const SDL_ControllerButtonEvent& button) {
    // SDL may tell of an unplugged pad's buttons coming up after the pad is
    // gone; its hold on the Down arrow ended when it went.
    if (find(button.which) == nullptr) return std::nullopt;
    const bool down = button.state == SDL_PRESSED;
    if (!down && std::erase(boxButtons_, DownArrow::Source{button.which, button.button}) > 0) {
        return std::nullopt;
    }
    if (!isDownArrow(button.button)) return GameKey{down, kNoKeyCode, 0};
    const DownArrow::Source source{button.which, button.button};
    if (down) {
        down_.press(source);
    } else if (!down_.release(source)) {
        return std::nullopt;
    }
    return GameKey{down, kDownArrowKey, 0};
}

void GameInput::boxTook(const SDL_ControllerButtonEvent& press) {
    const DownArrow::Source source{press.which, press.button};
    if (isDownArrow(press.button)) static_cast<void>(down_.release(source));
    boxButtons_.push_back(source);
}

std::optional<GameKey> GameInput::trigger(const SDL_ControllerAxisEvent& axis) {
    // The sticks are no buttons.
    if (axis.axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        return std::nullopt;
    }
    Pad* pad = find(axis.which);
    if (pad == nullptr) return std::nullopt;
    bool& pulled = pad->triggerPulled[axis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1];
    const bool now = axis.value >= kTriggerPulled;
    if (now == pulled) return std::nullopt;
    pulled = now;
    return GameKey{now, kNoKeyCode, 0};
}

std::optional<GameKey> GameInput::pointer(const SDL_MouseButtonEvent& click, Uint32 gameWindow) {
    if (click.button != SDL_BUTTON_LEFT) return std::nullopt;
    if (click.type == SDL_MOUSEBUTTONDOWN) {
        // A press on the game-over box is the box's; one on the game window
        // while the box is open is swallowed by the window, as a key is.
        if (click.windowID != gameWindow) return std::nullopt;
        down_.press(DownArrow::kPointer);
        return GameKey{true, kDownArrowKey, 0};
    }
    // Only a release of a press the game window had: the click that pressed
    // the box's OK comes up with no hold behind it, and fires nothing. Where
    // it comes up does not matter: a press slid off the window still lets go.
    if (!down_.holds(DownArrow::kPointer) || !down_.release(DownArrow::kPointer)) return std::nullopt;
    return GameKey{false, kDownArrowKey, 0};
}

void GameInput::open(int deviceIndex) {
    // A pad told of twice is opened once.
    if (find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    GameControllerPtr controller(SDL_GameControllerOpen(deviceIndex));
    if (!controller) {
        // Gone again already, or unreadable: the game goes on without it.
        std::fprintf(stderr, "zorukaminan: cannot use a gamepad: %s\n", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    pads_.push_back(Pad{std::move(controller), id, {}});
}

std::optional<GameKey> GameInput::close(SDL_JoystickID id) {
    const auto gone = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
    if (gone == pads_.end()) return std::nullopt;
    pads_.erase(gone);
    std::erase_if(boxButtons_, [id](const DownArrow::Source& source) { return source.pad == id; });
    if (!down_.releasePad(id)) return std::nullopt;
    return GameKey{false, kDownArrowKey, 0};
}

GameInput::Pad* GameInput::find(SDL_JoystickID id) {
    const auto pad = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    return pad == pads_.end() ? nullptr : &*pad;
}

}  // namespace zk::ui
