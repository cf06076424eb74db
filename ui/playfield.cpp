#include "ui/playfield.h"

#include "ui/pixels.h"

#include <string>

namespace zk::ui {

namespace {

// The stacking order, bottom first; the background lies under all of it
// and the title panel, while visible, over all of it.
//
// Labels lie lowest: the pockets never reach them, and the balls that fall
// across the reel display and the ball counter stay in sight over them. The
// pockets come next, then the launch spring, whose last coil row lies on
// the top row of the counter and shows whole. The balls lie on top of
// everything, lower-numbered balls over higher ones, so a ball is never
// lost behind a pocket it flies past or the spring it drops by.
constexpr std::array kSpriteStack{
    star(2), star(1), star(0), gate(2), gate(1), gate(0), SpriteId::cue,
    ball(4), ball(3), ball(2), ball(1), ball(0),
};
static_assert(kSpriteStack.size() == kSpriteCount, "every sprite has its place in the stack");

// The picture pixels that the client area cuts off are simply not drawn.
constexpr SDL_Point kBackgroundPlace{0, 0};
// The opaque background covers every pixel of the client area, so nothing
// of the previous frame can show through it and a frame of the client
// area's size needs no clearing. Clearing is a full-window fill: with SDL's
// software renderer it costs about as much as the whole rest of the frame.
static_assert(kBackgroundPlace.x <= 0 && kBackgroundPlace.y <= 0 &&
                  kBackgroundPlace.x + pictureInfo(PictureId::background).width >= kClientWidth &&
                  kBackgroundPlace.y + pictureInfo(PictureId::background).height >= kClientHeight,
              "the background covers the client area");

const LabelLook kLabel1Look{
    {152, 152, 57, 35}, {255, 255, 255, 255}, {255, 0, 0, 255}, 24.0, true, true, true};
const LabelLook kLabel2Look{
    {0, 288, 97, 25}, {0, 0, 0, 255}, {255, 255, 255, 255}, 14.25, false, false, false};

}  // namespace

Playfield::Playfield(SDL_Renderer* renderer, const std::filesystem::path& pictures, GameFont& font)
    : renderer_(renderer),
      label1_(renderer, font, kLabel1Look),
      label2_(renderer, font, kLabel2Look),
      title_(renderer, font) {
    for (const PictureInfo& info : kPictures) {
        if (info.id == PictureId::icon) continue;  // the window's, not the playfield's
        SurfacePtr surface = loadPicture(pictures, info.id);
        LoadedPicture& loaded = pictures_[static_cast<std::size_t>(info.id)];
        loaded.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (!loaded.texture) {
            throw Error("cannot use picture " + std::string(info.file) + ": " + SDL_GetError());
        }
        // Every picture is opaque: its black covers what lies under it.
        SDL_SetTextureBlendMode(loaded.texture.get(), SDL_BLENDMODE_NONE);
        loaded.width = surface->w;
        loaded.height = surface->h;
    }
}

void Playfield::drawSprite(const SpriteView& sprite) {
    if (!sprite.picture) return;
    const LoadedPicture& picture = pictures_[static_cast<std::size_t>(*sprite.picture)];
    const SDL_Rect at{toPixels(sprite.left), toPixels(sprite.top), picture.width, picture.height};
    SDL_RenderCopy(renderer_, picture.texture.get(), nullptr, &at);
}

void Playfield::draw(const Frame& frame) {
    const LoadedPicture& background = pictures_[static_cast<std::size_t>(PictureId::background)];
    const SDL_Rect backgroundAt{kBackgroundPlace.x, kBackgroundPlace.y, background.width,
                                background.height};
    // Only a target larger than the background, as a desktop might make the
    // window, has pixels the background does not reach: those stay the
    // window's black.
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 ||
        width > backgroundAt.x + backgroundAt.w || height > backgroundAt.y + backgroundAt.h) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, background.texture.get(), nullptr, &backgroundAt);
    label1_.draw(frame.label1);
    label2_.draw(frame.label2);
    for (SpriteId sprite : kSpriteStack) drawSprite(frame.sprite(sprite));
    title_.draw(frame.title);
}

}  // namespace zk::ui
