#include "ui/title_panel.h"

#include "ui/pictures.h"
#include "ui/pixels.h"

#include <algorithm>
#include <string>

namespace zk::ui {

namespace {

// A panel is at least one pixel each way; the game's sizes are far below
// the upper bound.
constexpr int kMaxPanelSide = 4096;

int panelSide(Number pixels) { return std::clamp(toPixels(pixels), 1, kMaxPanelSide); }

}  // namespace

TitleImage::TitleImage(SDL_Renderer* renderer, GameFont& font) : renderer_(renderer), font_(font) {}

void TitleImage::render(const TitleView& title) {
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, panelSide(title.width), panelSide(title.height), 32,
                                                    kPictureFormat));
    if (!image) throw Error(std::string("cannot make the title panel: ") + SDL_GetError());
    SDL_FillRect(image.get(), nullptr, SDL_MapRGB(image->format, title.back.r, title.back.g, title.back.b));
    for (const TitleLine& line : title.lines) {
        if (line.text.empty()) continue;  // SDL_ttf renders no zero-width text
        TTF_Font& face = font_.at(line.points, line.bold, line.italic);
        const SDL_Color colour{line.colour.r, line.colour.g, line.colour.b, 255};
        // Blended glyphs on a clear ground: only the letters land on the
        // image, smoothed into whatever was drawn there before.
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(&face, line.text.c_str(), colour));
        if (!glyphs) throw Error(std::string("cannot draw the title: ") + TTF_GetError());
        SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
        // The rendered line's top-left corner is the top-left corner of its
        // first character cell.
        SDL_Rect at{toPixels(line.x), toPixels(line.y), glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs.get(), nullptr, image.get(), &at);
    }
    image_.reset(SDL_CreateTextureFromSurface(renderer_, image.get()));
    if (!image_) throw Error(std::string("cannot show the title panel: ") + SDL_GetError());
    SDL_SetTextureBlendMode(image_.get(), SDL_BLENDMODE_NONE);
    rendered_ = true;
    revision_ = title.revision;
}

void TitleImage::draw(const TitleView& title) {
    if (!title.visible) return;
    if (!rendered_ || title.revision != revision_) render(title);
    const SDL_Rect at{toPixels(title.left), toPixels(title.top), panelSide(title.width), panelSide(title.height)};
    SDL_RenderCopy(renderer_, image_.get(), nullptr, &at);
}

}  // namespace zk::ui
