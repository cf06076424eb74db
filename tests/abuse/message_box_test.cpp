// The game-over box: which events close it, which end the game, and which
// it swallows while it is open; and where its button lies, which the
// end-to-end tests click without seeing inside the box.
#include "ui/desktop/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using zk::ui::BoxInput;
using zk::ui::BoxStep;

// Window ids handed to BoxInput as the box's and the game window's own; a key event with window id
// 0 stands for a key typed at no window, and kOther matches neither id.
constexpr Uint32 kBox = 7;
constexpr Uint32 kGame = 3;
constexpr Uint32 kOther = 99;  // a window of the game that is gone by now

// A prompt 60 wide and 16 high; every mouse case aims at the middle of the OK button this layout
// yields, so the cases hold whatever size layOutBox picks for the button.
const zk::ui::BoxLayout kLayout = zk::ui::layOutBox(60, 16);
const int kOkX = kLayout.button.x + kLayout.button.w / 2;
const int kOkY = kLayout.button.y + kLayout.button.h / 2;

// The state follows the type, so a key-up always reads as released; a nonzero repeat marks an
// auto-repeated press, which HeldReturnRepeating expects the box to ignore rather than take as a
// second press.
SDL_Event key(Uint32 type, Uint32 window, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    return event;
}

// The event id is narrowed to Uint8 because that is the width of SDL's window.event field.
SDL_Event windowEvent(Uint32 window, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = static_cast<Uint8>(what);
    return event;
}

// Coordinates are relative to the named window, so the same (kOkX, kOkY) aimed at kGame lands on
// the game window, not on the box's button.
SDL_Event mouse(Uint32 type, Uint32 window, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Controller events carry a device index and no window id, so the box has to act on them whichever
// window holds the keyboard.
SDL_Event padButton(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.which = 0;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// A pure pointer move with no button state; in PressOnOkReleasedBesideIt it is expected to change
// nothing, and only the release redraws the button.
SDL_Event motion(Uint32 window, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// The steps are compared one for one with the events, in order, against one BoxInput, so a press
// early in a case shapes what a later release means.
struct Case {
    std::string name;
    std::vector<SDL_Event> events;
    std::vector<BoxStep> steps;  // one for each event
};

// Each case starts from a fresh BoxInput, so nothing held carries from one case to the next. A
// release dismisses only after a left press on OK in the box: SecondReleaseAfterAClick presses at
// (2, 2), so neither release on OK closes the box, and a release off OK after a press on it only
// redraws the button as let go.
const std::vector<Case> kCases{
    // Keys typed at the box, or at no window of the game.
    {"ReturnAtTheBox", {key(SDL_KEYDOWN, kBox, SDLK_RETURN)}, {BoxStep::dismiss}},
    {"KeypadEnterAtTheBox", {key(SDL_KEYDOWN, kBox, SDLK_KP_ENTER)}, {BoxStep::dismiss}},
    {"EscapeAtTheBox", {key(SDL_KEYDOWN, kBox, SDLK_ESCAPE)}, {BoxStep::dismiss}},
    {"SpaceAtTheBox", {key(SDL_KEYDOWN, kBox, SDLK_SPACE)}, {BoxStep::dismiss}},
    {"ReturnAtNoWindow", {key(SDL_KEYDOWN, 0, SDLK_RETURN)}, {BoxStep::dismiss}},
    {"OtherKeysAtTheBox",
     {key(SDL_KEYDOWN, kBox, SDLK_DOWN), key(SDL_KEYDOWN, kBox, SDLK_a),
      key(SDL_KEYDOWN, kBox, SDLK_LSHIFT), key(SDL_KEYDOWN, kBox, SDLK_TAB)},
     {BoxStep::ignore, BoxStep::ignore, BoxStep::ignore, BoxStep::ignore}},
    {"ReleaseOfReturn", {key(SDL_KEYUP, kBox, SDLK_RETURN)}, {BoxStep::ignore}},
    {"HeldReturnRepeating", {key(SDL_KEYDOWN, kBox, SDLK_RETURN, 1)}, {BoxStep::ignore}},
    // The game window is disabled while its box is open.
    {"ReturnAtTheGameWindow",
     {key(SDL_KEYDOWN, kGame, SDLK_RETURN), key(SDL_KEYDOWN, kGame, SDLK_SPACE),
      key(SDL_KEYDOWN, kGame, SDLK_ESCAPE)},
     {BoxStep::ignore, BoxStep::ignore, BoxStep::ignore}},
    {"ClickOnTheGameWindowWhereOkWouldBe",
     {mouse(SDL_MOUSEBUTTONDOWN, kGame, kOkX, kOkY), mouse(SDL_MOUSEBUTTONUP, kGame, kOkX, kOkY)},
     {BoxStep::ignore, BoxStep::ignore}},
    // A gamepad, which belongs to no window: A and Start press OK, B closes
    // the box; the Down arrow's D-pad and the other buttons do nothing.
    {"PadConfirms",
     {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START),
      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)},
     {BoxStep::dismiss, BoxStep::dismiss, BoxStep::dismiss}},
    {"OtherPadButtons",
     {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X),
      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK),
      padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)},
     {BoxStep::ignore, BoxStep::ignore, BoxStep::ignore, BoxStep::ignore}},
    // Closing.
    {"TheBoxsOwnClose", {windowEvent(kBox, SDL_WINDOWEVENT_CLOSE)}, {BoxStep::dismiss}},
    {"TheGameWindowClosed", {windowEvent(kGame, SDL_WINDOWEVENT_CLOSE)}, {BoxStep::quit}},
    {"QuitRequested", {quit()}, {BoxStep::quit}},
    {"AnotherWindowClosed", {windowEvent(kOther, SDL_WINDOWEVENT_CLOSE)}, {BoxStep::ignore}},
    // Redrawing.
    {"BoxUncovered",
     {windowEvent(kBox, SDL_WINDOWEVENT_EXPOSED), windowEvent(kBox, SDL_WINDOWEVENT_SHOWN)},
     {BoxStep::redrawBox, BoxStep::redrawBox}},
    {"GameWindowUncovered",
     {windowEvent(kGame, SDL_WINDOWEVENT_EXPOSED), windowEvent(kGame, SDL_WINDOWEVENT_MOVED)},
     {BoxStep::redrawParent, BoxStep::ignore}},
    {"GameWindowFullscreenUnderTheBox",
     {windowEvent(kGame, SDL_WINDOWEVENT_SIZE_CHANGED), windowEvent(kGame, SDL_WINDOWEVENT_RESIZED)},
     {BoxStep::redrawParent, BoxStep::ignore}},
    // The mouse on OK.
    {"ClickOnOk",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, kOkX, kOkY), mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kOkY)},
     {BoxStep::redrawBox, BoxStep::dismiss}},
    {"ClickOnOkCorners",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, kLayout.button.x, kLayout.button.y),
      mouse(SDL_MOUSEBUTTONUP, kBox, kLayout.button.x + kLayout.button.w - 1,
            kLayout.button.y + kLayout.button.h - 1)},
     {BoxStep::redrawBox, BoxStep::dismiss}},
    {"PressOnOkReleasedBesideIt",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, kOkX, kOkY),
      motion(kBox, kOkX, kLayout.button.y - 5),
      mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kLayout.button.y - 5)},
     {BoxStep::redrawBox, BoxStep::ignore, BoxStep::redrawBox}},
    {"PressOnOkReleasedOverTheGameWindow",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, kOkX, kOkY), mouse(SDL_MOUSEBUTTONUP, kGame, kOkX, kOkY)},
     {BoxStep::redrawBox, BoxStep::redrawBox}},
    {"PressBesideOkReleasedOnIt",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, 2, 2), mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kOkY)},
     {BoxStep::ignore, BoxStep::ignore}},
    {"RightClickOnOk",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, kOkX, kOkY, SDL_BUTTON_RIGHT),
      mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kOkY, SDL_BUTTON_RIGHT)},
     {BoxStep::ignore, BoxStep::ignore}},
    {"RightReleaseWhileOkHeld",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, kOkX, kOkY),
      mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kOkY, SDL_BUTTON_RIGHT),
      mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kOkY)},
     {BoxStep::redrawBox, BoxStep::ignore, BoxStep::dismiss}},
    {"SecondReleaseAfterAClick",
     {mouse(SDL_MOUSEBUTTONDOWN, kBox, 2, 2), mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kOkY),
      mouse(SDL_MOUSEBUTTONUP, kBox, kOkX, kOkY)},
     {BoxStep::ignore, BoxStep::ignore, BoxStep::ignore}},
};

// Lets gtest print a failing parameter by its case name instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BoxEvents : public ::testing::TestWithParam<Case> {};

// EXPECT rather than ASSERT inside the loop, so every wrong step in a case is reported with its
// event index, not only the first.
TEST_P(BoxEvents, MeanWhatTheyShould) {
    const Case& c = GetParam();
    ASSERT_EQ(c.events.size(), c.steps.size()) << "the case lists a step for every event";
    BoxInput input(kBox, kGame, kLayout.button);
    for (std::size_t i = 0; i < c.events.size(); ++i) {
        EXPECT_EQ(input.handle(c.events[i]), c.steps[i]) << "event " << i;
    }
}

// Case names become the test names, so gtest requires them to be unique and made only of letters,
// digits and underscores; a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Abuse, BoxEvents, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// The release here is at (1, 1), off the button, yet the held look must still clear: any left
// release ends the press, wherever it lands.
TEST(BoxEvents, TheButtonLooksHeldOnlyBetweenPressAndRelease) {
    BoxInput input(kBox, kGame, kLayout.button);
    EXPECT_FALSE(input.buttonHeld());
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, kBox, kOkX, kOkY));
    EXPECT_TRUE(input.buttonHeld());
    input.handle(mouse(SDL_MOUSEBUTTONUP, kBox, 1, 1));
    EXPECT_FALSE(input.buttonHeld());
}

TEST(BoxLayout, EveryPromptFitsAndOkSitsCentredAtTheBottom) {
    struct Size {
        int width;
        int height;
    };
    // From an empty prompt, through the 60 by 16 one used above and a slightly wider, lower one,
    // to one far wider than the button, to catch a layout that sizes the box only for the button
    // or only for the text.
    for (const Size text : {Size{0, 16}, Size{60, 16}, Size{75, 15}, Size{600, 40}}) {
        SCOPED_TRACE(std::to_string(text.width) + " x " + std::to_string(text.height));
        const zk::ui::BoxLayout box = zk::ui::layOutBox(text.width, text.height);
        // The prompt lies inside the box, above the strip.
        EXPECT_GE(box.text.x, 0);
        // The prompt ends no nearer the right edge than it starts from the left, so a wide prompt
        // must widen the box rather than run past it.
        EXPECT_LE(box.text.x + text.width, box.width - box.text.x);
        EXPECT_LE(box.text.y + text.height, box.strip.y);
        // The strip runs along the whole bottom edge and holds the button.
        EXPECT_EQ(box.strip.x, 0);
        EXPECT_EQ(box.strip.w, box.width);
        EXPECT_EQ(box.strip.y + box.strip.h, box.height);
        // Strict bounds: the button sits wholly inside the strip, with at least one pixel of strip
        // above and below it.
        EXPECT_GT(box.button.y, box.strip.y);
        EXPECT_LT(box.button.y + box.button.h, box.height);
        // Centred across; its middle where the end-to-end tests click.
        const int leftOfOk = box.button.x;
        const int rightOfOk = box.width - (box.button.x + box.button.w);
        // Within one pixel, since an odd leftover width cannot be split evenly between the two
        // sides.
        EXPECT_LE(std::abs(leftOfOk - rightOfOk), 1);
        // The button's middle row is a fixed distance above the box's bottom edge, so a click at
        // the box's bottom minus kButtonCentreFromBottom hits OK for any prompt size.
        EXPECT_EQ(box.height - (box.button.y + box.button.h / 2), zk::ui::kButtonCentreFromBottom);
    }
}

}  // namespace
