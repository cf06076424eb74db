#include "ui/desktop/title_panel.h"

#include "ui/contract/pixels.h"
#include "ui/contract/playfield_size.h"
#include "ui/desktop/run_picture.h"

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

TitlePainter::TitlePainter(GameFont& font, int scale) : font_(font), scale_(scale) {}

void TitlePainter::render(const TitleView& title) {
    // The old lines go before the new ones are made, so the two sets are
    // never held at once.
    lines_.clear();
    for (const TitleLine& line : title.lines) {
        if (line.text.empty()) continue;  // SDL_ttf renders no zero-width text
        TTF_Font& face = font_.sharedAt(line.points, line.bold, line.italic, scale_);
        const SDL_Color colour{line.colour.r, line.colour.g, line.colour.b, 255};
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, line.text.c_str(), colour));
        if (!glyphs) throw Error(std::string("cannot draw the title: ") + TTF_GetError());
        // Blended glyphs on a clear ground: only the letters land on the
        // panel, smoothed into whatever was drawn there before.
        SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
        lines_.push_back({std::move(glyphs), {toPixels(line.x) * scale_, toPixels(line.y) * scale_}});
    }
    rendered_ = true;
    revision_ = title.revision;
}

void TitlePainter::release() {
    lines_.clear();
    rendered_ = false;
}

void TitlePainter::paint(const TitleView& title, SDL_Surface& target) {
    if (!rendered_ || title.revision != revision_) render(title);
    const SDL_Rect area = titleArea(title);
    if (area.w == 0) return;
    SDL_Rect clip{};
    SDL_GetClipRect(&target, &clip);
    const SDL_Rect seen{area.x * scale_, area.y * scale_, area.w * scale_, area.h * scale_};
    SDL_Rect inside{};
    if (SDL_IntersectRect(&clip, &seen, &inside) != SDL_TRUE) return;
    // The back colour over the panel, then each line in the order printed,
    // later lines over earlier ones; only inside the panel.
    SDL_SetClipRect(&target, &inside);
    fillRows(target, inside, SDL_MapRGB(target.format, title.back.r, title.back.g, title.back.b));
    const SDL_Point origin{toPixels(title.left) * scale_, toPixels(title.top) * scale_};
    for (const RenderedLine& line : lines_) {
        SDL_Rect at{origin.x + line.at.x, origin.y + line.at.y, line.glyphs->w, line.glyphs->h};
        SDL_BlitSurface(line.glyphs.get(), nullptr, &target, &at);
    }
    SDL_SetClipRect(&target, &clip);
}

}  // namespace zk::ui
