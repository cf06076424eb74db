#include "ui/desktop/game_window.h"

#include "ui/contract/game_texts.h"
#include "ui/desktop/display_scale.h"
#include "ui/desktop/host.h"
#include "ui/desktop/message_box.h"
#include "ui/desktop/run_picture.h"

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

GameWindow::GameWindow(const std::filesystem::path& pictures, const WindowOptions& options)
    : font_(everyTextTheGameShows()), pictures_(pictures) {
    // As large as the desktop asks, as long as the window fits the screen.
    SDL_Rect usable{};
    const int wanted = options.scale > 0 ? options.scale : host::desktopScale();
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kClientWidth, kClientHeight};
    const int scale = fittingScale(wanted, kClientWidth, kClientHeight, usable);
    // Fullscreen is the desktop's own: the window covers the screen at the
    // screen's mode, which is never changed. The windowed size is kept for
    // when fullscreen ends.
    const Uint32 fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kClientWidth * scale, kClientHeight * scale,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | fullscreen));
    if (!window_) throw Error(std::string("cannot open a window: ") + SDL_GetError());
    pixels_ = host::windowPixels(*window_);
    const SDL_Surface& surface = pixels_->surface();

    // At the scale of the window's surface from the start: a fullscreen
    // window's is the screen's.
    playfield_ = std::make_unique<Playfield>(pictures, font_, placePlayfield(surface.w, surface.h).scale);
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
    // Never smaller than the playfield at 1x; as large as the desktop lets
    // it be. A tiling desktop (sway) tiles the window as it does any other,
    // and the playfield fills its tile at the largest whole scale. Told
    // before the first frame, since on Wayland that frame maps the window.
    SDL_SetWindowMinimumSize(window_.get(), kClientWidth, kClientHeight);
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
    // While the ticks run the loop reads SDL's events on every tick: no
    // wake-ups to look for pads are needed then.
    input_.watchForPads(!schedule_.running());
    if (redraw || request) drawFrame();
    if (request) openBox(request->prompt, request->title);
}

void GameWindow::openBox(const std::string& prompt, const std::string& title) {
    try {
        box_ = std::make_unique<MessageBoxWindow>(window_.get(), font_, prompt, title, place_.scale);
    } catch (const Error& failure) {
        std::fprintf(stderr, "zorukaminan: cannot show the \"%s\" box: %s\n", title.c_str(), failure.what());
        closeBox();
        drawFrame(true);
    }
}

template <typename ToGame>
bool GameWindow::passWindowKeys(const SDL_KeyboardEvent& key, ToGame&& toGame) {
    const WindowKeys::Step step = windowKeys_.filter(key);
    if (step.toggleFullscreen) toggleWanted_ = !toggleWanted_;
    for (std::size_t i = 0; i < step.count; ++i) {
        SDL_Event passed{};
        passed.key = step.pass[i];
        if (!toGame(passed)) return false;
    }
    return true;
}

void GameWindow::closeBox() {
    box_.reset();
    behindBox_.reset();
    // Keys pressed while the box was open were meant for the box, and the
    // game does not hear them. The input still follows them, so that a Down
    // arrow let go meanwhile no longer holds.
    // The window's own keys among them are still the window's.
    SDL_PumpEvents();
    SDL_Event typed;
    while (SDL_PeepEvents(&typed, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) {
        passWindowKeys(typed.key, [&](const SDL_Event& passed) {
            static_cast<void>(input_.translate(passed, SDL_GetWindowID(window_.get())));
            return true;
        });
    }
    // Text typed meanwhile is nothing to the game.
    SDL_FlushEvents(SDL_TEXTEDITING, SDL_TEXTINPUT);
    // However long the box was open, the ticks go on one period from now.
    schedule_.restart(TickClock::now());
}

bool GameWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void GameWindow::followFullscreenKeys() {
    // A desktop takes its time to make a window fullscreen and back, and
    // SDL waits for it (some 25 ms with a window manager, 70 without): a
    // key held down or typed over and over would hold the loop up for that
    // long each time. So the keys only say what is wanted, two presses
    // cancelling out, and the window follows once the keys queued so far
    // are handled. The desktop may turn fullscreen on or off by itself too:
    // the keys toggle whatever it is then.
    if (!toggleWanted_ || SDL_HasEvents(SDL_KEYDOWN, SDL_KEYUP) == SDL_TRUE) return;
    toggleWanted_ = false;
    const Uint32 wanted = fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Rect before{};
    SDL_GetWindowPosition(window_.get(), &before.x, &before.y);
    SDL_GetWindowSize(window_.get(), &before.w, &before.h);
    if (wanted != 0) windowed_ = before;
    // A desktop that will not do it leaves the window as it was: no reason
    // to stop the game.
    if (SDL_SetWindowFullscreen(window_.get(), wanted) != 0) {
        std::fprintf(stderr, "zorukaminan: cannot %s fullscreen: %s\n", wanted != 0 ? "go" : "leave",
                     SDL_GetError());
        return;
    }
    if (wanted == 0 && windowed_) {
        // A window manager puts the window back as it was, and SDL knows
        // its size at once; without one (a bare X server) the window would
        // keep the screen's size, so the game puts it back itself.
        SDL_Rect now{};
        SDL_GetWindowSize(window_.get(), &now.w, &now.h);
        if (now.w != windowed_->w || now.h != windowed_->h) {
            SDL_SetWindowSize(window_.get(), windowed_->w, windowed_->h);
            SDL_SetWindowPosition(window_.get(), windowed_->x, windowed_->y);
        }
        windowed_.reset();
    }
    // Where SDL already knows the new size, the frame is drawn at it now;
    // where the desktop tells it later, again when it does.
    drawFrame(true);
}

bool GameWindow::fitToSurface(SDL_Surface& surface) {
    const SurfaceSeen seen{&surface, surface.pixels, surface.w, surface.h, surface.pitch};
    const PlayfieldPlace place = placePlayfield(surface.w, surface.h);
    if (view_ && seen == viewOf_ && place == place_) return false;
    // A scale change while a ball flies loses nothing: the game is not
    // touched, and the new playfield draws the frame it shows whole.
    if (place.scale != playfield_->scale()) {
        playfield_ = std::make_unique<Playfield>(pictures_, font_, place.scale);
    }
    // The playfield's rectangle, cut to the surface should a desktop make
    // the window smaller than the playfield after all.
    const SDL_Rect wanted = place.area();
    const SDL_Rect bounds{0, 0, surface.w, surface.h};
    SDL_Rect area{};
    if (SDL_IntersectRect(&wanted, &bounds, &area) != SDL_TRUE) area = {0, 0, 0, 0};
    auto* first = static_cast<Uint8*>(surface.pixels) + area.y * surface.pitch +
                  area.x * surface.format->BytesPerPixel;
    view_.reset(SDL_CreateRGBSurfaceWithFormatFrom(first, std::max(area.w, 1), std::max(area.h, 1),
                                                   surface.format->BitsPerPixel, surface.pitch,
                                                   surface.format->format));
    if (!view_) throw Error(std::string("cannot draw into the window: ") + SDL_GetError());
    viewOf_ = seen;
    place_ = place;
    return true;
}

void GameWindow::drawFrame(bool whole) {
    SDL_Surface* surface = &pixels_->surface();
    // The playfield goes at the largest whole factor the surface holds.
    // (On a scaled Wayland output SDL 2.26 gives the window a surface of
    // the size it was asked for, not of the screen's pixels, and enlarges
    // it to the output's scale itself, text and all.)
    if (fitToSurface(*surface)) whole = true;
    const std::vector<SDL_Rect>& painted = playfield_->draw(shownFrame(), *view_, whole);
    handed_.clear();
    if (whole) {
        // Black round the playfield, then the whole window to the display.
        const SDL_Rect field = place_.area();
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        SDL_SetClipRect(surface, nullptr);
        fillRows(*surface, {0, 0, surface->w, field.y}, black);
        fillRows(*surface, {0, field.y + field.h, surface->w, surface->h - field.y - field.h}, black);
        fillRows(*surface, {0, field.y, field.x, field.h}, black);
        fillRows(*surface, {field.x + field.w, field.y, surface->w - field.x - field.w, field.h}, black);
        handed_.push_back({0, 0, surface->w, surface->h});
    } else {
        for (const SDL_Rect& r : painted) {
            handed_.push_back({r.x + place_.origin.x, r.y + place_.origin.y, r.w, r.h});
        }
    }
    pixels_->present(handed_.data(), static_cast<int>(handed_.size()));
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
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return handleForGame(event);
    // The window's own keys first: the game never hears them.
    return passWindowKeys(event.key, [&](const SDL_Event& passed) { return handleForGame(passed); });
}

bool GameWindow::handleForGame(const SDL_Event& event) {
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
        followFullscreenKeys();
        // No ticks while the box is open: the game is stopped in it.
        if (box_ || !schedule_.running()) {
            if (SDL_WaitEvent(&event) == 0) {
                throw Error(std::string("lost the window's events: ") + SDL_GetError());
            }
            if (!handle(event)) break;
            continue;
        }
        // While the ticks run, the loop wakes once a tick: it sleeps to the
        // deadline, handles what came meanwhile, one event at a time (an
        // event may stop the ticks, open the box or move the deadline),
        // and ticks. Waking for each event as it comes would gain nothing:
        // what a key changes shows in the next tick's frame either way, and
        // every wake-up costs the machine more than the tick itself.
        const TickClock::time_point deadline = schedule_.nextDeadline();
        if (TickClock::now() < deadline) {
            std::this_thread::sleep_until(deadline);
            continue;
        }
        if (SDL_PollEvent(&event) != 0) {
            if (!handle(event)) break;
            continue;
        }
        tick();
    }
    observer_ = nullptr;
}

}  // namespace zk::ui
