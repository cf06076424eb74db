#include "ui/message_box.h"

#include "ui/game_texts.h"
#include "ui/sdl_handles.h"
#include "ui/window_renderer.h"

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

BoxLayout layOutBox(int textWidth, int textHeight) {
    BoxLayout layout;
    layout.width = std::max({textWidth + 2 * kMargin, kButtonWidth + 2 * kMargin, kMinWidth});
    layout.height = kMargin + textHeight + kMargin + kStripHeight;
    layout.text = {kMargin, kMargin};
    layout.strip = {0, layout.height - kStripHeight, layout.width, kStripHeight};
    layout.button = {(layout.width - kButtonWidth) / 2,
                     layout.height - kButtonCentreFromBottom - kButtonHeight / 2, kButtonWidth,
                     kButtonHeight};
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
            if (window.event == SDL_WINDOWEVENT_EXPOSED) return BoxStep::redrawParent;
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

BoxOutcome showModalMessage(SDL_Window* parent, GameFont& font, std::string_view prompt,
                            std::string_view title, const std::function<void()>& redrawParent) {
    const std::string promptText(prompt);
    const std::string titleText(title);

    WindowPtr box;
    RendererPtr renderer;
    TexturePtr promptTexture;
    TexturePtr okTexture;
    BoxLayout layout;
    try {
        TTF_Font& face = font.at(kTextPoints, false, false);
        int textWidth = 0;
        int textHeight = TTF_FontHeight(&face);
        if (!promptText.empty() && TTF_SizeUTF8(&face, promptText.c_str(), &textWidth, &textHeight) != 0) {
            throw Error(TTF_GetError());
        }
        layout = layOutBox(textWidth, textHeight);

        int parentX = 0;
        int parentY = 0;
        int parentWidth = 0;
        int parentHeight = 0;
        SDL_GetWindowPosition(parent, &parentX, &parentY);
        SDL_GetWindowSize(parent, &parentWidth, &parentHeight);
        // Made hidden, so it first shows already in place and owned; not
        // resizable, which SDL windows are not unless asked.
        box.reset(SDL_CreateWindow(titleText.c_str(), parentX + (parentWidth - layout.width) / 2,
                                   parentY + (parentHeight - layout.height) / 2, layout.width,
                                   layout.height, SDL_WINDOW_HIDDEN));
        if (!box) return BoxOutcome::notShown;
        // Owned by the game window: the desktop keeps it above its owner and
        // treats it as that window's dialog. Drivers without owned windows
        // simply show it on its own.
        SDL_SetWindowModalFor(box.get(), parent);
        renderer = createWindowRenderer(box.get());
        if (!renderer) return BoxOutcome::notShown;
        promptTexture = textTexture(renderer.get(), face, promptText);
        okTexture = textTexture(renderer.get(), face, std::string(kOkButtonText));
    } catch (const Error& failure) {
        SDL_SetError("%s", failure.what());
        return BoxOutcome::notShown;
    }

    BoxInput input(SDL_GetWindowID(box.get()), SDL_GetWindowID(parent), layout.button);
    const auto draw = [&] {
        SDL_Renderer* r = renderer.get();
        setColour(r, kTextBack);
        SDL_RenderClear(r);
        const SDL_Point promptSize = textureSize(promptTexture.get());
        const SDL_Rect promptAt{layout.text.x, layout.text.y, promptSize.x, promptSize.y};
        if (promptTexture) SDL_RenderCopy(r, promptTexture.get(), nullptr, &promptAt);
        setColour(r, kStrip);
        SDL_RenderFillRect(r, &layout.strip);
        const bool held = input.buttonHeld();
        setColour(r, held ? kButtonHeldFace : kButtonFace);
        SDL_RenderFillRect(r, &layout.button);
        // Two pixels of frame: the default button.
        setColour(r, kButtonFrame);
        SDL_RenderDrawRect(r, &layout.button);
        const SDL_Rect inner{layout.button.x + 1, layout.button.y + 1, layout.button.w - 2,
                             layout.button.h - 2};
        SDL_RenderDrawRect(r, &inner);
        const SDL_Point okSize = textureSize(okTexture.get());
        const int push = held ? 1 : 0;
        const SDL_Rect okAt{layout.button.x + (layout.button.w - okSize.x) / 2 + push,
                            layout.button.y + (layout.button.h - okSize.y) / 2 + push, okSize.x,
                            okSize.y};
        SDL_RenderCopy(r, okTexture.get(), nullptr, &okAt);
        SDL_RenderPresent(r);
    };

    // The keyboard follows the box if the game window had it. A desktop
    // does that itself for a new owned window (SDL_RaiseWindow asks it to);
    // without one, the keys would stay with the game window, which the box
    // disables.
    const bool hadKeyboard = SDL_GetKeyboardFocus() == parent;
    SDL_ShowWindow(box.get());
    draw();
    if (hadKeyboard) {
        SDL_RaiseWindow(box.get());
        SDL_SetWindowInputFocus(box.get());
    }

    BoxOutcome outcome = BoxOutcome::dismissed;
    SDL_Event event;
    for (bool open = true; open;) {
        if (SDL_WaitEvent(&event) == 0) {
            throw Error(std::string("lost the window's events: ") + SDL_GetError());
        }
        switch (input.handle(event)) {
        case BoxStep::ignore:
            break;
        case BoxStep::dismiss:
            open = false;
            break;
        case BoxStep::quit:
            outcome = BoxOutcome::quitRequested;
            open = false;
            break;
        case BoxStep::redrawBox:
            draw();
            break;
        case BoxStep::redrawParent:
            redrawParent();
            break;
        }
    }

    // Hand the keyboard back, or with no desktop to do it the game window
    // would hear no key until someone gave it the focus again.
    const Uint32 parentFlags = SDL_GetWindowFlags(parent);
    if (outcome == BoxOutcome::dismissed && SDL_GetKeyboardFocus() == box.get() &&
        (parentFlags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0) {
        SDL_SetWindowInputFocus(parent);
    }
    return outcome;
}

}  // namespace zk::ui
