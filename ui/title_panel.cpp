#include "ui/title_panel.h"

#include "ui/pixels.h"
#include "ui/playfield_size.h"

#include <algorithm>
#include <string>

namespace zk::ui {

SDL_Rect titleArea(const TitleView& title) {
    // A panel is at least one pixel each way.
    const SDL_Rect panel{toPixels(title.left), toPixels(title.top), std::max(toPixels(title.width), 1),
                         std::max(toPixels(title.height), 1)};
    const SDL_Rect client{0, 0, kClientWidth, kClientHeight};
    SDL_Rect area{};
    if (SDL_IntersectRect(&panel, &client, &area) != SDL_TRUE) return {0, 0, 0, 0};
    return area;
}

TitleImage::TitleImage(GameFont& font, int scale) : font_(font), scale_(scale) {}

SDL_Surface& TitleImage::image(const TitleView& title, const SDL_PixelFormat& format) {
    const SDL_Rect area = titleArea(title);
    if (!image_ || image_->format->format != format.format || title.revision != revision_ ||
        !SDL_RectEquals(&area, &area_)) {
        render(title, format);
    }
    return *image_;
}

void TitleImage::render(const TitleView& title, const SDL_PixelFormat& format) {
    area_ = titleArea(title);
    revision_ = title.revision;
    image_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(area_.w, 1) * scale_, std::max(area_.h, 1) * scale_,
                                                32, format.format));
    if (!image_) throw Error(std::string("cannot make the title panel: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(image_.get(), SDL_BLENDMODE_NONE);
    SDL_FillRect(image_.get(), nullptr, SDL_MapRGB(image_->format, title.back.r, title.back.g, title.back.b));
    // Panel pixel (x, y) lies at client pixel (left + x, top + y).
    const int originX = (toPixels(title.left) - area_.x) * scale_;
    const int originY = (toPixels(title.top) - area_.y) * scale_;
    for (const TitleLine& line : title.lines) {
        if (line.text.empty()) continue;  // SDL_ttf renders no zero-width text
        TTF_Font& face = font_.at(line.points, line.bold, line.italic, scale_);
        const SDL_Color colour{line.colour.r, line.colour.g, line.colour.b, 255};
        // Blended glyphs on a clear ground: only the letters land on the
        // image, smoothed into whatever was drawn there before.
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, line.text.c_str(), colour));
        if (!glyphs) throw Error(std::string("cannot draw the title: ") + TTF_GetError());
        SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
        // The rendered line's top-left corner is the top-left corner of its
        // first character cell.
        SDL_Rect at{originX + toPixels(line.x) * scale_, originY + toPixels(line.y) * scale_, glyphs->w,
                    glyphs->h};
        SDL_BlitSurface(glyphs.get(), nullptr, image_.get(), &at);
    }
}

}  // namespace zk::ui
