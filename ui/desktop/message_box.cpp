#include "ui/desktop/message_box.h"

#include "ui/contract/game_texts.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/desktop/window_renderer.h"

#include <algorithm>
#include <string>

namespace zk::ui {

namespace {

// The look of a desktop message box: the prompt on white in the desktop's
// message size, the button on a light grey band below it, framed in the
// accent colour as the button that Return presses.
constexpr double kTextPoints = 9.0;
constexpr int kMargin = 20;           // around the prompt
constexpr int kMinWidth = 180;        // leaves the title bar room for its title
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kButtonGapAbove = 12;   // from the top of the strip
constexpr int kStripHeight = kButtonGapAbove + kButtonHeight + kButtonCentreFromBottom - kButtonHeight / 2;

constexpr SDL_Color kTextBack{255, 255, 255, 255};
constexpr SDL_Color kText{0, 0, 0, 255};
constexpr SDL_Color kStrip{240, 240, 240, 255};
constexpr SDL_Color kButtonFace{225, 225, 225, 255};
constexpr SDL_Color kButtonHeldFace{204, 228, 247, 255};
constexpr SDL_Color kButtonFrame{0, 120, 215, 255};

void setColour(SDL_Renderer* renderer, SDL_Color colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
}

// A line of text as a texture, or null for an empty line (SDL_ttf draws no
// zero-width text). Throws Error if SDL cannot draw it.
TexturePtr textTexture(SDL_Renderer* renderer, TTF_Font& face, const std::string& text) {
    if (text.empty()) return nullptr;
    const SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, text.c_str(), kText));
    if (!glyphs) throw Error(TTF_GetError());
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, glyphs.get()));
    if (!texture) throw Error(SDL_GetError());
    return texture;
}

SDL_Point textureSize(SDL_Texture* texture) {
    SDL_Point size{0, 0};
    if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

}  // namespace

BoxLayout layOutBox(int textWidth, int textHeight, int scale) {
    const int margin = kMargin * scale;
    const int buttonWidth = kButtonWidth * scale;
    const int buttonHeight = kButtonHeight * scale;
    const int stripHeight = kStripHeight * scale;
    BoxLayout layout;
    layout.width = std::max({textWidth + 2 * margin, buttonWidth + 2 * margin, kMinWidth * scale});
    layout.height = margin + textHeight + margin + stripHeight;
    layout.text = {margin, margin};
    layout.strip = {0, layout.height - stripHeight, layout.width, stripHeight};
    layout.button = {(layout.width - buttonWidth) / 2,
                     layout.height - kButtonCentreFromBottom * scale - buttonHeight / 2, buttonWidth,
                     buttonHeight};
    return layout;
}

bool BoxInput::onButton(Sint32 x, Sint32 y) const {
    const SDL_Point at{x, y};
    return SDL_PointInRect(&at, &button_) == SDL_TRUE;
}

BoxStep BoxInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return BoxStep::quit;
    case SDL_WINDOWEVENT: {
        const SDL_WindowEvent& window = event.window;
        if (window.windowID == parent_) {
            if (window.event == SDL_WINDOWEVENT_CLOSE) return BoxStep::quit;
            // Exposed, or made larger or smaller: fullscreen turned on or
            // off under the box.
            if (window.event == SDL_WINDOWEVENT_EXPOSED || window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                return BoxStep::redrawParent;
            }
            return BoxStep::ignore;
        }
        if (window.windowID != box_) return BoxStep::ignore;
        switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return BoxStep::dismiss;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return BoxStep::redrawBox;
        default:
            return BoxStep::ignore;
        }
    }
    case SDL_KEYDOWN: {
        // Keys at the game window are the owner's, which the box disables;
        // a key with no window at all can only be meant for the box. A key
        // held down since before the box opened repeats without closing it.
        const SDL_KeyboardEvent& key = event.key;
        if ((key.windowID != box_ && key.windowID != 0) || key.repeat != 0) return BoxStep::ignore;
        switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
        case SDLK_SPACE:
            return BoxStep::dismiss;
        default:
            return BoxStep::ignore;
        }
    }
    case SDL_CONTROLLERBUTTONDOWN:
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            return BoxStep::dismiss;
        default:
            return BoxStep::ignore;
        }
    case SDL_MOUSEBUTTONDOWN: {
        const SDL_MouseButtonEvent& click = event.button;
        if (click.windowID != box_ || click.button != SDL_BUTTON_LEFT || !onButton(click.x, click.y)) {
            return BoxStep::ignore;
        }
        held_ = true;
        return BoxStep::redrawBox;
    }
    case SDL_MOUSEBUTTONUP: {
        // A press that slides off the button and is released elsewhere
        // takes the button back without pressing it, as on the desktop.
        const SDL_MouseButtonEvent& click = event.button;
        if (click.button != SDL_BUTTON_LEFT || !held_) return BoxStep::ignore;
        held_ = false;
        return click.windowID == box_ && onButton(click.x, click.y) ? BoxStep::dismiss
                                                                   : BoxStep::redrawBox;
    }
    default:
        return BoxStep::ignore;
    }
}

MessageBoxWindow::MessageBoxWindow(SDL_Window* parent, GameFont& font, std::string_view prompt,
                                   std::string_view title, int scale)
    : parent_(parent), scale_(scale) {
    // A click on OK counts even when it is the click that gives the box the
    // keyboard, and even when SDL reads it together with the box's focus.
    // SDL drops a click it reads within a few milliseconds of a window's
    // focus arriving; the box takes the focus as it opens, so a game left
    // without the CPU for a moment read both at once and lost the click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const std::string promptText(prompt);
    const std::string titleText(title);
    TTF_Font& face = font.sharedAt(kTextPoints, false, false, scale);
    int textWidth = 0;
    int textHeight = TTF_FontHeight(&face);
    if (!promptText.empty() && TTF_SizeUTF8(&face, promptText.c_str(), &textWidth, &textHeight) != 0) {
        throw Error(TTF_GetError());
    }
    layout_ = layOutBox(textWidth, textHeight, scale);

    // Made hidden, so it first shows already in place and owned; not
    // resizable, which SDL windows are not unless asked.
    const SDL_Point at = centredOverParent();
    box_.reset(SDL_CreateWindow(titleText.c_str(), at.x, at.y, layout_.width, layout_.height, SDL_WINDOW_HIDDEN));
    if (!box_) throw Error(SDL_GetError());
    // Owned by the game window: the desktop keeps it above its owner and
    // treats it as that window's dialog. Drivers without owned windows
    // simply show it on its own.
    SDL_SetWindowModalFor(box_.get(), parent);
    renderer_ = createWindowRenderer(box_.get());
    if (!renderer_) throw Error(SDL_GetError());
    prompt_ = textTexture(renderer_.get(), face, promptText);
    ok_ = textTexture(renderer_.get(), face, std::string(kOkButtonText));
    input_ = std::make_unique<BoxInput>(SDL_GetWindowID(box_.get()), SDL_GetWindowID(parent), layout_.button);

    // The keyboard follows the box if the game window had it. A desktop
    // does that itself for a new owned window (SDL_RaiseWindow asks it to);
    // without one, the keys would stay with the game window, which the box
    // disables.
    const bool hadKeyboard = SDL_GetKeyboardFocus() == parent;
    SDL_ShowWindow(box_.get());
    draw();
    if (hadKeyboard) {
        SDL_RaiseWindow(box_.get());
        SDL_SetWindowInputFocus(box_.get());
    }
}

MessageBoxWindow::~MessageBoxWindow() {
    // Hand the keyboard back, or with no desktop to do it the game window
    // would hear no key until someone gave it the focus again.
    const Uint32 parentFlags = SDL_GetWindowFlags(parent_);
    if (box_ && SDL_GetKeyboardFocus() == box_.get() &&
        (parentFlags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0) {
        SDL_SetWindowInputFocus(parent_);
    }
}

void MessageBoxWindow::draw() {
    SDL_Renderer* r = renderer_.get();
    setColour(r, kTextBack);
    SDL_RenderClear(r);
    const SDL_Point promptSize = textureSize(prompt_.get());
    const SDL_Rect promptAt{layout_.text.x, layout_.text.y, promptSize.x, promptSize.y};
    if (prompt_) SDL_RenderCopy(r, prompt_.get(), nullptr, &promptAt);
    setColour(r, kStrip);
    SDL_RenderFillRect(r, &layout_.strip);
    const bool held = input_->buttonHeld();
    setColour(r, held ? kButtonHeldFace : kButtonFace);
    SDL_RenderFillRect(r, &layout_.button);
    // Two pixels of frame (at scale 1): the default button.
    setColour(r, kButtonFrame);
    for (int ring = 0; ring < 2 * scale_; ++ring) {
        const SDL_Rect frame{layout_.button.x + ring, layout_.button.y + ring, layout_.button.w - 2 * ring,
                             layout_.button.h - 2 * ring};
        SDL_RenderDrawRect(r, &frame);
    }
    const SDL_Point okSize = textureSize(ok_.get());
    const int push = held ? scale_ : 0;
    const SDL_Rect okAt{layout_.button.x + (layout_.button.w - okSize.x) / 2 + push,
                        layout_.button.y + (layout_.button.h - okSize.y) / 2 + push, okSize.x, okSize.y};
    SDL_RenderCopy(r, ok_.get(), nullptr, &okAt);
    SDL_RenderPresent(r);
}

SDL_Point MessageBoxWindow::centredOverParent() const {
    // The playfield lies centred in the game window, whatever its size: the
    // box centred over the window is centred over the playfield.
    int parentX = 0;
    int parentY = 0;
    int parentWidth = 0;
    int parentHeight = 0;
    SDL_GetWindowPosition(parent_, &parentX, &parentY);
    SDL_GetWindowSize(parent_, &parentWidth, &parentHeight);
    return {parentX + (parentWidth - layout_.width) / 2, parentY + (parentHeight - layout_.height) / 2};
}

BoxStep MessageBoxWindow::handle(const SDL_Event& event) {
    const BoxStep step = input_->handle(event);
    if (step == BoxStep::redrawBox) draw();
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        event.window.windowID == SDL_GetWindowID(parent_)) {
        // Fullscreen turned on or off under the box: it follows the playfield.
        const SDL_Point at = centredOverParent();
        SDL_SetWindowPosition(box_.get(), at.x, at.y);
    }
    return step;
}

}  // namespace zk::ui
