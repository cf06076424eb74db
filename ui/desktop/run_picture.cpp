/*
 * Turns a picture into runs of colour and paints them enlarged. The constructor reads every pixel
 * to count its colours, takes the most common as the fill and the rest as the palette, then joins
 * equal neighbours in each row into runs of non-fill colours. paint floods the fill over the
 * scaled picture, then fills each run the clip reaches as a block `scale` pixels tall; the colours
 * are mapped to the target's format once per format.
 */
#include "ui/desktop/run_picture.h"

#include "ui/desktop/rects.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace zk::ui {

void fillRows(SDL_Surface& target, const SDL_Rect& r, Uint32 colour) {
    const SDL_Rect inside = intersection(r, target.clip_rect);
    if (isEmpty(inside)) return;
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        // Each row starts `pitch` bytes after the last, which may be more than four bytes a pixel.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) + y * target.pitch);
        std::fill_n(row + inside.x, inside.w, colour);
    }
}

namespace {

// Alpha is left out, so colours differing only in alpha count as one.
bool operator<(const SDL_Color& a, const SDL_Color& b) {
    return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b);
}
bool operator==(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

RunPicture::RunPicture(SDL_Surface& picture, int scale)
    : width_(picture.w), height_(picture.h), scale_(scale), rows_(static_cast<std::size_t>(picture.h)) {
    // A 32-bit picture is read as it is; any other from a 32-bit copy.
    SurfacePtr copy;
    if (picture.format->BytesPerPixel != 4) {
        copy.reset(SDL_ConvertSurfaceFormat(&picture, SDL_PIXELFORMAT_RGB888, 0));
        if (!copy) throw Error(std::string("cannot use a picture: ") + SDL_GetError());
    }
    const SDL_Surface* const rgb = copy ? copy.get() : &picture;
    const auto colourAt = [&](int x, int y) {
        const Uint32 pixel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch)[x];
        SDL_Color c{0, 0, 0, 255};
        SDL_GetRGB(pixel, rgb->format, &c.r, &c.g, &c.b);
        return c;
    };
    std::map<SDL_Color, long, bool (*)(const SDL_Color&, const SDL_Color&)> counts(&operator<);
    for (int y = 0; y < rgb->h; ++y) {
        for (int x = 0; x < rgb->w; ++x) ++counts[colourAt(x, y)];
    }
    // On a tie the first maximum wins, the lowest colour by r, g, b: three black and three white
    // pixels give black.
    fill_ = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
    for (const auto& [colour, count] : counts) {
        if (!(colour == fill_)) palette_.push_back(colour);
    }
    for (int y = 0; y < rgb->h; ++y) {
        // A row red, red, black, red with a black fill gives the runs {0, 2} and {3, 1}, both red.
        for (int x = 0; x < rgb->w;) {
            const SDL_Color colour = colourAt(x, y);
            int end = x + 1;
            while (end < rgb->w && colourAt(end, y) == colour) ++end;
            if (!(colour == fill_)) {
                // The palette came from the same counts, so every non-fill colour is found there.
                const auto in = std::find_if(palette_.begin(), palette_.end(),
                                             [&](const SDL_Color& c) { return c == colour; }) -
                                palette_.begin();
                rows_[static_cast<std::size_t>(y)].push_back({x, end - x, static_cast<std::size_t>(in)});
            }
            x = end;
        }
    }
}

void RunPicture::paint(SDL_Surface& target) const {
    const SDL_Rect& clip = target.clip_rect;
    // The colours in the target's format, worked out once for each format
    // rather than for every run painted.
    if (mappedFormat_ != target.format->format) {
        mapped_.clear();
        for (const SDL_Color& c : palette_) mapped_.push_back(SDL_MapRGB(target.format, c.r, c.g, c.b));
        mappedFill_ = SDL_MapRGB(target.format, fill_.r, fill_.g, fill_.b);
        mappedFormat_ = target.format->format;
    }
    fillRows(target, {0, 0, width_ * scale_, height_ * scale_}, mappedFill_);
    // Only the rows and the runs the clip rectangle reaches.
    const int first = std::max(clip.y / scale_, 0);
    // At scale 2 a clip with y 5 and h 10 gives rows 2 to 7, the target's rows 4 to 15, all the
    // rows it touches.
    const int last = std::min((clip.y + clip.h - 1) / scale_, height_ - 1);
    const int clipLeft = clip.x / scale_;
    // Rounds up so a run reaching a partly clipped picture pixel is kept: x 3 and w 4 at scale 2
    // give 1 to 4.
    const int clipRight = (clip.x + clip.w + scale_ - 1) / scale_;
    for (int y = first; y <= last; ++y) {
        for (const Run& run : rows_[static_cast<std::size_t>(y)]) {
            if (run.x >= clipRight || run.x + run.width <= clipLeft) continue;
            fillRows(target, {run.x * scale_, y * scale_, run.width * scale_, scale_}, mapped_[run.colour]);
        }
    }
}

}  // namespace zk::ui
