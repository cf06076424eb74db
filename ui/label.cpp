#include "ui/label.h"

namespace zk::ui {

Label::Label(SDL_Renderer* renderer, GameFont& font, const LabelLook& look)
    : renderer_(renderer), font_(font), look_(look) {}

void Label::renderText() {
    rendered_ = true;
    text_.reset();
    if (caption_.empty()) return;  // SDL_ttf renders no zero-width text
    TTF_Font& face = font_.at(look_.points, look_.bold, false);
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, caption_.c_str(), look_.text));
    if (!glyphs) throw Error(std::string("cannot draw a label's text: ") + TTF_GetError());
    text_.reset(SDL_CreateTextureFromSurface(renderer_, glyphs.get()));
    if (!text_) throw Error(std::string("cannot draw a label's text: ") + SDL_GetError());
    SDL_SetTextureBlendMode(text_.get(), SDL_BLENDMODE_BLEND);
    // The text starts at the top of the box, inside the border if there is
    // one, as a desktop label sets it.
    const int inset = look_.border ? 1 : 0;
    const int left = look_.centred ? look_.box.x + (look_.box.w - glyphs->w) / 2 : look_.box.x + inset;
    textRect_ = {left, look_.box.y + inset, glyphs->w, glyphs->h};
}

void Label::draw(std::string_view caption) {
    if (!rendered_ || caption != caption_) {
        caption_.assign(caption);
        renderText();
    }
    SDL_SetRenderDrawColor(renderer_, look_.back.r, look_.back.g, look_.back.b, 255);
    SDL_RenderFillRect(renderer_, &look_.box);
    if (text_) {
        // A label keeps its size whatever its text: what does not fit is cut
        // off at the box.
        SDL_RenderSetClipRect(renderer_, &look_.box);
        SDL_RenderCopy(renderer_, text_.get(), nullptr, &textRect_);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    if (look_.border) {
        SDL_SetRenderDrawColor(renderer_, kLabelBorder.r, kLabelBorder.g, kLabelBorder.b, 255);
        SDL_RenderDrawRect(renderer_, &look_.box);
    }
}

}  // namespace zk::ui
