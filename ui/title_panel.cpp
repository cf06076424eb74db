#include "ui/title_panel.h"

#include "ui/pictures.h"
#include "ui/pixels.h"

#include <algorithm>
#include <string>

namespace zk::ui {

namespace {

Uint32 mapped(const SDL_Surface& surface, Rgb colour) {
    return SDL_MapRGB(surface.format, colour.r, colour.g, colour.b);
}

}  // namespace

SdlTitlePanel::SdlTitlePanel(SDL_Renderer* renderer, GameFont& font)
    : renderer_(renderer), font_(font) {
    resize(510, 360);
}

void SdlTitlePanel::resize(int width, int height) {
    // A panel is at least one pixel each way; the game's sizes are far
    // below the upper bound.
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    if (image_ && image_->w == width && image_->h == height) return;
    SurfacePtr resized(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat));
    if (!resized) throw Error(std::string("cannot make the title panel: ") + SDL_GetError());
    // The kept drawing stays where it was; new area shows the back colour.
    SDL_FillRect(resized.get(), nullptr, mapped(*resized, back_));
    if (image_) SDL_BlitSurface(image_.get(), nullptr, resized.get(), nullptr);
    image_ = std::move(resized);
    changed_ = true;
}

void SdlTitlePanel::Height(Number pixels) { resize(image_->w, toPixels(pixels)); }

void SdlTitlePanel::Width(Number pixels) { resize(toPixels(pixels), image_->h); }

void SdlTitlePanel::Move(Number left, Number top) { place_ = {toPixels(left), toPixels(top)}; }

void SdlTitlePanel::BackColor(Rgb colour) {
    back_ = colour;
    SDL_FillRect(image_.get(), nullptr, mapped(*image_, colour));
    changed_ = true;
}

void SdlTitlePanel::Print(std::string_view utf8) {
    TTF_Font& face = font_.at(points_, bold_, italic_);
    if (!utf8.empty()) {
        const std::string text(utf8);
        const SDL_Color colour{fore_.r, fore_.g, fore_.b, 255};
        // Blended glyphs on a clear ground: only the letters land on the
        // image, smoothed into whatever was drawn there before.
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, text.c_str(), colour));
        if (!glyphs) throw Error(std::string("cannot draw the title: ") + TTF_GetError());
        SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
        // The rendered line's top-left corner is the top-left corner of its
        // first character cell.
        SDL_Rect at{toPixels(x_), toPixels(y_), glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs.get(), nullptr, image_.get(), &at);
        changed_ = true;
    }
    // Like the desktop's Print, the cursor goes to the start of the next line.
    x_ = 0;
    y_ += TTF_FontLineSkip(&face);
}

void SdlTitlePanel::draw() {
    if (!visible_) return;
    if (changed_) {
        int width = 0;
        int height = 0;
        if (shown_) SDL_QueryTexture(shown_.get(), nullptr, nullptr, &width, &height);
        if (!shown_ || width != image_->w || height != image_->h) {
            shown_.reset(SDL_CreateTexture(renderer_, kPictureFormat, SDL_TEXTUREACCESS_STREAMING,
                                           image_->w, image_->h));
            if (!shown_) throw Error(std::string("cannot show the title panel: ") + SDL_GetError());
            SDL_SetTextureBlendMode(shown_.get(), SDL_BLENDMODE_NONE);
        }
        SDL_UpdateTexture(shown_.get(), nullptr, image_->pixels, image_->pitch);
        changed_ = false;
    }
    const SDL_Rect at{place_.x, place_.y, image_->w, image_->h};
    SDL_RenderCopy(renderer_, shown_.get(), nullptr, &at);
}

}  // namespace zk::ui
