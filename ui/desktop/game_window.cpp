#include "ui/desktop/game_window.h"

#include "ui/contract/game_texts.h"
#include "ui/desktop/display_scale.h"
#include "ui/desktop/host.h"
#include "ui/desktop/message_box.h"
#include "ui/desktop/window_renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace zk::ui {

namespace {

// Whether SDL found no display and settled for a driver that shows nothing.
// SDL 2.26 does that by itself when there is no display, and the game would
// then run where no one can see it. Asked for by name (SDL_VIDEODRIVER), such
// a driver is taken as meant.
bool showsNothing() {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return (driver == "offscreen" || driver == "dummy") &&
           SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr;
}

}  // namespace

GameWindow::SdlLibraries::SdlLibraries() {
    host::startVideo();
    if (showsNothing()) {
        SDL_Quit();
        throw Error("cannot open a window: no display to show it on");
    }
    if (TTF_Init() != 0) {
        const std::string why = TTF_GetError();
        SDL_Quit();
        throw Error("cannot start the font renderer: " + why);
    }
}

GameWindow::SdlLibraries::~SdlLibraries() {
    TTF_Quit();
    SDL_Quit();
}

GameWindow::GameWindow(const std::filesystem::path& pictures)
    : font_(everyTextTheGameShows()), pictures_(pictures) {
    // As large as the desktop asks, as long as the window fits the screen.
    SDL_Rect usable{};
    const int wanted = host::desktopScale();
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kClientWidth, kClientHeight};
    const int scale = fittingScale(wanted, kClientWidth, kClientHeight, usable);
    window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kClientWidth * scale, kClientHeight * scale,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw Error(std::string("cannot open a window: ") + SDL_GetError());
    useWindowFramebuffer();
    if (SDL_GetWindowSurface(window_.get()) == nullptr) {
        throw Error(std::string("cannot open a window: ") + SDL_GetError());
    }

    playfield_ = std::make_unique<Playfield>(pictures, font_, scale);
    const SurfacePtr icon = loadPicture(pictures, PictureId::icon);
    SDL_SetWindowIcon(window_.get(), icon.get());

    // The keys are read as keys: no input method may take them for text.
    SDL_StopTextInput();

    game_ = std::make_unique<Form1>(platform_, random_);
    game_->Form_Load();
    // Shown first, then drawn: a frame drawn while the window is hidden
    // never reaches the screen, and nothing has to ask for the next one.
    // On Wayland a window is mapped only by its first frame, and SDL drops
    // what is presented while it is hidden. Under weston SDL happens to
    // report an expose while it shows the window; under sway nothing comes,
    // and the window would never appear. On X11, SDL_ShowWindow returns
    // once the window is mapped. No observer watches yet, so this frame is
    // never the one counted as first seen: that stays the first the loop
    // draws.
    SDL_ShowWindow(window_.get());
    // A window of one size. SDL 2.26 tells X11 and weston so by itself, but
    // not a Wayland compositor that draws the title bar (sway), which would
    // then tile the window over the whole screen instead of floating it.
    // Told before the first frame, since that frame maps the window.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    SDL_SetWindowMinimumSize(window_.get(), width, height);
    SDL_SetWindowMaximumSize(window_.get(), width, height);
    afterEvent(true);
}

GameWindow::~GameWindow() = default;

void GameWindow::afterEvent(bool redraw) {
    std::optional<MessageBoxRequest> request = platform_.takeMessageBox();
    // The window behind a box shows the frame as it stood when the game
    // asked for it, the counter at 0 included, not the title panel that the
    // same tick has already put back.
    if (request) behindBox_ = std::move(request->behind);
    schedule_.setInterval(platform_.scene().interval, TickClock::now());
    if (redraw || request) drawFrame();
    if (request) openBox(request->prompt, request->title);
}

void GameWindow::openBox(const std::string& prompt, const std::string& title) {
    try {
        box_ = std::make_unique<MessageBoxWindow>(window_.get(), font_, prompt, title, playfield_->scale());
    } catch (const Error& failure) {
        std::fprintf(stderr, "zorukaminan: cannot show the \"%s\" box: %s\n", title.c_str(), failure.what());
        closeBox();
        drawFrame(true);
    }
}

void GameWindow::closeBox() {
    box_.reset();
    behindBox_.reset();
    // Keys pressed while the box was open were meant for the box, and the
    // game does not hear them. The input still follows them, so that a Down
    // arrow let go meanwhile no longer holds.
    SDL_PumpEvents();
    SDL_Event typed;
    while (SDL_PeepEvents(&typed, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_TEXTINPUT) > 0) {
        static_cast<void>(input_.translate(typed, SDL_GetWindowID(window_.get())));
    }
    // However long the box was open, the ticks go on one period from now.
    schedule_.restart(TickClock::now());
}

void GameWindow::drawFrame(bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) throw Error(std::string("lost the window's pixels: ") + SDL_GetError());
    // The playfield fills the surface at the largest whole factor it holds.
    // (On a scaled Wayland output SDL 2.26 gives the window a surface of
    // the size it was asked for, not of the screen's pixels, and enlarges
    // it to the output's scale itself, text and all.)
    const int fits = std::max(1, std::min(surface->w / kClientWidth, surface->h / kClientHeight));
    if (fits != playfield_->scale()) {
        playfield_ = std::make_unique<Playfield>(pictures_, font_, fits);
        whole = true;
    }
    const std::vector<SDL_Rect>& painted = playfield_->draw(shownFrame(), *surface, whole);
    if (!painted.empty()) {
        SDL_UpdateWindowSurfaceRects(window_.get(), painted.data(), static_cast<int>(painted.size()));
    }
    if (observer_ != nullptr) observer_->onFrame();
}

void GameWindow::tick() {
    const TickClock::time_point actual = TickClock::now();
    const TickClock::time_point scheduled = schedule_.tickRan(actual);
    if (observer_ != nullptr) observer_->onTick(scheduled, actual);
    game_->Timer1_Timer();
    afterEvent(true);
}

bool GameWindow::handleWhileBoxOpen(const SDL_Event& event) {
    switch (box_->handle(event)) {
    case BoxStep::ignore:
    case BoxStep::redrawBox:
        break;
    case BoxStep::dismiss:
        if (event.type == SDL_CONTROLLERBUTTONDOWN) input_.boxTook(event.cbutton);
        closeBox();
        // The title panel is back.
        drawFrame(true);
        break;
    case BoxStep::quit:
        return false;
    case BoxStep::redrawParent:
        drawFrame(true);
        break;
    }
    return true;
}

bool GameWindow::handle(const SDL_Event& event) {
    // Every key and pad event goes through the input, also while the box is
    // open: it follows which hands hold the Down arrow, and a release that
    // the box swallows still lets go of it.
    const std::optional<GameKey> key = input_.translate(event, SDL_GetWindowID(window_.get()));
    // A modal box: no key reaches the game while it is open.
    if (box_) return handleWhileBoxOpen(event);
    if (key) {
        tell(*game_, *key);
        // While ticks run, the next one shows what the key changed.
        afterEvent(!schedule_.running());
        return true;
    }
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != SDL_GetWindowID(window_.get())) break;
        // Closing the window ends the game whether or not SDL follows it with
        // SDL_QUIT, which a user's SDL_QUIT_ON_LAST_WINDOW_CLOSE=0 stops.
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // The desktop lost the window's pixels, or the window's surface
            // changed: the whole frame again.
            drawFrame(true);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return true;
}

void GameWindow::run(LoopObserver* observer) {
    observer_ = observer;
    SDL_Event event;
    for (;;) {
        // No ticks while the box is open: the game is stopped in it.
        if (box_ || !schedule_.running()) {
            if (SDL_WaitEvent(&event) == 0) {
                throw Error(std::string("lost the window's events: ") + SDL_GetError());
            }
            if (!handle(event)) break;
            continue;
        }
        // Sleep in SDL until the last whole millisecond before the deadline,
        // waking for any event, then sleep off the remainder precisely. An
        // event may change the schedule, so the deadline is looked up again
        // after each one.
        const TickClock::time_point deadline = schedule_.nextDeadline();
        const TickClock::duration left = deadline - TickClock::now();
        const auto wholeMilliseconds = std::chrono::floor<std::chrono::milliseconds>(left).count();
        if (wholeMilliseconds > 0) {
            if (SDL_WaitEventTimeout(&event, static_cast<int>(wholeMilliseconds)) != 0 &&
                !handle(event)) {
                break;
            }
            continue;
        }
        std::this_thread::sleep_until(deadline);
        tick();
    }
    observer_ = nullptr;
}

}  // namespace zk::ui
