#include "ui/desktop/label.h"

#include "ui/desktop/rects.h"
#include "ui/desktop/run_picture.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <string>

namespace zk::ui {

namespace {

// The box around the text's ink: the pixels with any coverage. Empty (w 0)
// for a text with no ink.
SDL_Rect inkBox(SDL_Surface& glyphs) {
    int left = glyphs.w, right = -1, top = glyphs.h, bottom = -1;
    if (SDL_LockSurface(&glyphs) != 0) return {0, 0, glyphs.w, glyphs.h};
    for (int y = 0; y < glyphs.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs.pixels) + y * glyphs.pitch);
        for (int x = 0; x < glyphs.w; ++x) {
            if ((row[x] & glyphs.format->Amask) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    SDL_UnlockSurface(&glyphs);
    if (right < left) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

SurfacePtr renderGlyphs(TTF_Font& face, const std::string& text, SDL_Color colour) {
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, text.c_str(), colour));
    if (!glyphs) throw Error(std::string("cannot draw a label's text: ") + TTF_GetError());
    return glyphs;
}

// The text's place inside the box: past the border if there is one.
int inset(const LabelLook& look) { return look.border ? 1 : 0; }

}  // namespace

int fittingTextPixels(GameFont& font, const LabelLook& look, std::span<const std::string> texts) {
    // One clear pixel inside the border (or the edge) on every side; the
    // text is centred across the box by its ink and stands at its top.
    const int clear = inset(look) + 1;
    const auto fits = [&](TTF_Font& face, const std::string& text) {
        if (text.empty()) return true;
        const SurfacePtr glyphs = renderGlyphs(face, text, look.text);
        const SDL_Rect ink = inkBox(*glyphs);
        return ink.w <= look.box.w - 2 * clear && inset(look) + ink.y >= clear &&
               inset(look) + ink.y + ink.h <= look.box.h - clear;
    };
    const int largest = GameFont::pixelsForPoints(look.points);
    std::vector<std::pair<int, const std::string*>> widest;
    for (int pixels = largest; pixels > 0; --pixels) {
        TTF_Font& face = font.shared(pixels, look.bold, false);
        // The widest texts first, by their glyphs' extents: a size that does
        // not fit is usually seen at the first text drawn.
        widest.clear();
        for (const std::string& text : texts) {
            int width = 0;
            int height = 0;
            TTF_SizeUTF8(&face, text.c_str(), &width, &height);
            widest.emplace_back(-width, &text);
        }
        std::sort(widest.begin(), widest.end());
        if (std::all_of(widest.begin(), widest.end(), [&](const auto& w) { return fits(face, *w.second); })) {
            return pixels;
        }
    }
    throw Error("no size of the font fits a label's text");
}

Label::Label(GameFont& font, const LabelLook& look, int scale, int textPixels)
    : font_(font), look_(look), scale_(scale), textPixels_(textPixels) {}

Label::Label(GameFont& font, const LabelLook& look, int scale, std::span<const std::string> texts)
    : font_(font), look_(look), scale_(scale), textPixels_(0), fitTexts_(texts) {}

int Label::textPixels() {
    if (textPixels_ == 0) textPixels_ = fittingTextPixels(font_, look_, fitTexts_);
    return textPixels_;
}

SDL_Surface& Label::image(std::string_view caption, const SDL_PixelFormat& format) {
    if (!image_ || image_->format->format != format.format || caption != caption_) {
        caption_.assign(caption);
        render(format);
    }
    return *image_;
}

void Label::render(const SDL_PixelFormat& format) {
    const int width = look_.box.w * scale_;
    const int height = look_.box.h * scale_;
    // The image is made once and drawn over again: the reel digits change
    // on every tick of a spin.
    if (!image_ || image_->format->format != format.format) {
        image_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format.format));
        if (!image_) throw Error(std::string("cannot draw a label: ") + SDL_GetError());
        SDL_SetSurfaceBlendMode(image_.get(), SDL_BLENDMODE_NONE);
    }
    // Row by row: SDL_FillRect's stores bypass the cache, and the text and
    // the blit to the window read the rows straight back.
    fillRows(*image_, {0, 0, width, height}, SDL_MapRGB(image_->format, look_.back.r, look_.back.g, look_.back.b));
    if (!caption_.empty()) {  // SDL_ttf renders no zero-width text
        // The text starts at the top of the box, inside the border if there
        // is one, as a desktop label sets it. Centred text is centred by its
        // ink, so the digits sit in the middle whatever their side bearings.
        // A label keeps its size whatever its text: what does not fit is
        // cut off at the box (placed()).
        drawInk(fitTexts_.empty() ? recentInkOf(caption_) : inkOf(caption_));
    }
    if (look_.border) {
        // One pixel of the playfield, enlarged as the pictures are.
        const Uint32 line = SDL_MapRGB(image_->format, kLabelBorder.r, kLabelBorder.g, kLabelBorder.b);
        const SDL_Rect sides[] = {{0, 0, width, scale_},
                                  {0, height - scale_, width, scale_},
                                  {0, 0, scale_, height},
                                  {width - scale_, 0, scale_, height}};
        for (const SDL_Rect& side : sides) fillRows(*image_, side, line);
    }
}

TTF_Font& Label::face() {
    const int pixels = textPixels() * scale_;
    return look_.ownFace ? font_.ofPixels(pixels, look_.bold, false) : font_.shared(pixels, look_.bold, false);
}

Label::Ink Label::renderInk(const std::string& text) {
    const SurfacePtr glyphs = renderGlyphs(face(), text, look_.text);
    Ink ink;
    ink.box = inkBox(*glyphs);
    ink.coverage.resize(static_cast<std::size_t>(ink.box.w) * static_cast<std::size_t>(ink.box.h));
    if (ink.box.w > 0 && SDL_LockSurface(glyphs.get()) == 0) {
        const SDL_PixelFormat& format = *glyphs->format;
        for (int y = 0; y < ink.box.h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs->pixels) +
                                                              (ink.box.y + y) * glyphs->pitch);
            for (int x = 0; x < ink.box.w; ++x) {
                ink.coverage[static_cast<std::size_t>(y * ink.box.w + x)] =
                    static_cast<Uint8>((row[ink.box.x + x] & format.Amask) >> format.Ashift);
            }
        }
        SDL_UnlockSurface(glyphs.get());
    }
    return ink;
}

const Label::Ink& Label::inkOf(const std::string& text) {
    // The same text in the same face always has the same ink: rendered once
    // a text (the reel shows 125 in all), not on every tick of a spin.
    const auto known = inks_.find(text);
    if (known != inks_.end()) return known->second;
    return inks_.emplace(text, renderInk(text)).first->second;
}

const Label::Ink& Label::recentInkOf(const std::string& text) {
    const auto kept = std::find_if(recent_.begin(), recent_.end(), [&](const auto& r) { return r.first == text; });
    if (kept != recent_.end()) {
        std::rotate(kept, kept + 1, recent_.end());
    } else {
        if (recent_.size() == kRecentTexts) recent_.erase(recent_.begin());
        recent_.emplace_back(text, renderInk(text));
    }
    return recent_.back().second;
}

SDL_Rect Label::placed(const Ink& ink) const {
    const int width = look_.box.w * scale_;
    const int left = inset(look_) * scale_;
    const int top = inset(look_) * scale_;
    return {look_.centred ? (width - ink.box.w) / 2 : left + ink.box.x, top + ink.box.y, ink.box.w, ink.box.h};
}

SDL_Rect Label::changedArea(std::string_view from, std::string_view to) {
    if (fitTexts_.empty()) return look_.box;
    SDL_Rect area{0, 0, 0, 0};
    for (const std::string_view text : {from, to}) {
        if (text.empty()) continue;
        const Ink& ink = inkOf(std::string(text));
        if (ink.box.w == 0) continue;
        area = unite(area, placed(ink));
    }
    area = intersection(area, {0, 0, look_.box.w * scale_, look_.box.h * scale_});
    if (isEmpty(area)) return {0, 0, 0, 0};
    // In whole client pixels, rounded outwards.
    const int left = area.x / scale_;
    const int top = area.y / scale_;
    const int right = (area.x + area.w + scale_ - 1) / scale_;
    const int bottom = (area.y + area.h + scale_ - 1) / scale_;
    return {look_.box.x + left, look_.box.y + top, right - left, bottom - top};
}

void Label::drawInk(const Ink& ink) {
    if (ink.box.w == 0) return;
    // The text colour with the ink's coverage as its alpha: exactly the
    // pixels SDL_ttf rendered inside the ink, blended as they would be.
    if (!inkImage_ || inkImage_->w < ink.box.w || inkImage_->h < ink.box.h) {
        inkImage_.reset(SDL_CreateRGBSurfaceWithFormat(0, ink.box.w, ink.box.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!inkImage_) throw Error(std::string("cannot draw a label: ") + SDL_GetError());
        SDL_SetSurfaceBlendMode(inkImage_.get(), SDL_BLENDMODE_BLEND);
    }
    const Uint32 colour = (static_cast<Uint32>(look_.text.r) << 16) | (static_cast<Uint32>(look_.text.g) << 8) |
                          look_.text.b;
    for (int y = 0; y < ink.box.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(inkImage_->pixels) + y * inkImage_->pitch);
        const Uint8* coverage = ink.coverage.data() + static_cast<std::size_t>(y * ink.box.w);
        for (int x = 0; x < ink.box.w; ++x) row[x] = (static_cast<Uint32>(coverage[x]) << 24) | colour;
    }
    SDL_Rect from{0, 0, ink.box.w, ink.box.h};
    SDL_Rect at = placed(ink);
    SDL_BlitSurface(inkImage_.get(), &from, image_.get(), &at);
}

}  // namespace zk::ui
