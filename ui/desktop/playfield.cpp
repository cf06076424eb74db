#include "ui/desktop/playfield.h"

#include "ui/contract/pixels.h"
#include "ui/desktop/rects.h"

#include <algorithm>
#include <string>

namespace zk::ui {

namespace {

// The background covers the client area from its top-left corner; the
// picture pixels beyond it are simply not drawn. Being opaque, it leaves
// nothing of the previous frame showing, so no frame needs clearing.
static_assert(pictureInfo(PictureId::background).width >= kClientWidth &&
                  pictureInfo(PictureId::background).height >= kClientHeight,
              "the background covers the client area");

constexpr SDL_Rect kClientArea{0, 0, kClientWidth, kClientHeight};

SDL_Rect scaled(const SDL_Rect& r, int scale) { return {r.x * scale, r.y * scale, r.w * scale, r.h * scale}; }

// A picture enlarged `scale` times by nearest neighbour: each pixel becomes
// a scale x scale block of its colour.
SurfacePtr enlarged(SDL_Surface& picture, const SDL_PixelFormat& format, int scale) {
    SurfacePtr converted(SDL_ConvertSurfaceFormat(&picture, format.format, 0));
    if (!converted) throw Error(std::string("cannot use a picture: ") + SDL_GetError());
    // Every picture is opaque: its black covers what lies under it.
    SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
    if (scale == 1) return converted;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, picture.w * scale, picture.h * scale, 32, format.format));
    if (!out) throw Error(std::string("cannot use a picture: ") + SDL_GetError());
    const auto* from = static_cast<const Uint8*>(converted->pixels);
    auto* to = static_cast<Uint8*>(out->pixels);
    for (int y = 0; y < out->h; ++y) {
        const auto* source = reinterpret_cast<const Uint32*>(from + (y / scale) * converted->pitch);
        auto* row = reinterpret_cast<Uint32*>(to + y * out->pitch);
        for (int x = 0; x < out->w; ++x) row[x] = source[x / scale];
    }
    // Every picture is opaque: its black covers what lies under it.
    SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_NONE);
    return out;
}

}  // namespace

namespace {

constexpr SDL_Color sdlColour(Rgb c) { return {c.r, c.g, c.b, 255}; }

constexpr LabelLook lookOf(const LabelStyle& style, bool ownFace) {
    return {{style.box.x, style.box.y, style.box.w, style.box.h},
            sdlColour(style.back),
            sdlColour(style.text),
            style.points,
            style.bold,
            style.centred,
            style.border,
            ownFace};
}

}  // namespace

// The reel digits change on every tick of a spin: a face of their own.
constexpr LabelLook kLabel1Look = lookOf(kLabel1Style, true);
constexpr LabelLook kLabel2Look = lookOf(kLabel2Style, false);

const std::vector<std::string>& reelTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (char a : {'1', '3', '5', '7', '9'}) {
            for (char b : {'1', '3', '5', '7', '9'}) {
                for (char c : {'1', '3', '5', '7', '9'}) all.push_back({a, b, c});
            }
        }
        return all;
    }();
    return texts;
}

Playfield::Playfield(const std::filesystem::path& pictures, GameFont& font, int scale)
    : pictures_(pictures),
      scale_(std::max(scale, 1)),
      label1_(font, kLabel1Look, scale_, reelTexts()),
      label2_(font, kLabel2Look, scale_, GameFont::pixelsForPoints(kLabel2Look.points)),
      title_(font, scale_) {
    for (const PictureInfo& info : kPictures) {
        if (info.id == PictureId::icon) continue;  // the window's, not the playfield's
        SurfacePtr picture = loadPicture(pictures, info.id);
        if (info.id == PictureId::background) {
            background_ = RunPicture(*picture, scale_);
        } else {
            loaded_[static_cast<std::size_t>(info.id)] = std::move(picture);
        }
    }
}

void Playfield::preparePictures(const SDL_PixelFormat& format) {
    if (readyFormat_ == format.format) return;
    for (const PictureInfo& info : kPictures) {
        // The window's icon is not the playfield's; the background is runs
        // of colour, ready for any format.
        if (info.id == PictureId::icon || info.id == PictureId::background) continue;
        SurfacePtr& loaded = loaded_[static_cast<std::size_t>(info.id)];
        // Loaded anew only for a target of another format, which the
        // window never changes to.
        if (!loaded) loaded = loadPicture(pictures_, info.id);
        ready_[static_cast<std::size_t>(info.id)] = enlarged(*loaded, format, scale_);
        // Only the pictures ready to draw are kept.
        loaded.reset();
    }
    readyFormat_ = format.format;
}

SDL_Rect Playfield::spriteArea(const SpriteView& sprite) const {
    if (!sprite.picture) return {0, 0, 0, 0};
    const PictureInfo& picture = pictureInfo(*sprite.picture);
    return intersection({toPixels(sprite.left), toPixels(sprite.top), picture.width, picture.height}, kClientArea);
}

void Playfield::findChanges(const Frame& frame) {
    const Shown& last = *shown_;
    const auto add = [this](const SDL_Rect& r) {
        if (r.w > 0 && r.h > 0) changed_.push_back(r);
    };
    for (std::size_t i = 0; i < frame.sprites.size(); ++i) {
        if (frame.sprites[i] == last.sprites[i]) continue;
        add(last.areas[i]);
        add(areas_[i]);
    }
    if (frame.label1 != last.label1) add(label1_.changedArea(last.label1, frame.label1));
    if (frame.label2 != last.label2) add(label2_.changedArea(last.label2, frame.label2));
    const SDL_Rect title = frame.title.visible ? titleArea(frame.title) : SDL_Rect{0, 0, 0, 0};
    const bool titleSame = frame.title.visible == last.titleVisible &&
                           (!frame.title.visible || (frame.title.revision == last.titleRevision &&
                                                     sameRect(title, last.titleArea)));
    if (!titleSame) {
        if (last.titleVisible) add(last.titleArea);
        add(title);
    } else if (frame.title.visible) {
        // Whatever changed under a panel that stays as it was stays hidden.
        std::erase_if(changed_, [&](const SDL_Rect& r) { return contains(title, r); });
    }
    // Rectangles that overlap or touch are joined wherever that paints no
    // more than the two would: fewer, larger pieces.
    coalesce(changed_, 0);
}

void Playfield::compose(const Frame& frame, SDL_Surface& target, const SDL_Rect& area) {
    const SDL_Rect clip = scaled(area, scale_);
    SDL_SetClipRect(&target, &clip);
    // Under a visible title panel nothing else shows: the labels and the
    // pictures need not even be made ready until the game starts.
    if (frame.title.visible && contains(titleArea(frame.title), area)) {
        title_.paint(frame.title, target);
        SDL_SetClipRect(&target, nullptr);
        return;
    }
    preparePictures(*target.format);
    const auto blit = [&](SDL_Surface& image, int left, int top) {
        SDL_Rect at{left * scale_, top * scale_, image.w, image.h};
        SDL_BlitSurface(&image, nullptr, &target, &at);
    };
    // Every picture is opaque: nothing under one shows. Each layer is
    // painted only where no sprite above it covers the area, so that no
    // pixel under a sprite is written twice. Pixels written are most of
    // what a frame costs at larger scales (the window's memory is shared
    // with the display, which has just read it).
    covering_.clear();
    for (std::size_t i = 0; i < kSpriteStack.size(); ++i) {
        const SpriteView& sprite = frame.sprite(kSpriteStack[i]);
        const SDL_Rect inside =
            sprite.picture ? intersection(areas_[index(kSpriteStack[i])], area) : SDL_Rect{0, 0, 0, 0};
        if (!isEmpty(inside)) covering_.push_back({i, inside});
    }
    // What is left of the area once the sprites from `from` up in the
    // stack are taken out of it, into pieces_.
    const auto uncovered = [&](const SDL_Rect& start, std::size_t from) {
        pieces_.assign(1, start);
        for (const auto& [at, cover] : covering_) {
            if (at < from) continue;
            cut_.clear();
            for (const SDL_Rect& piece : pieces_) subtract(piece, cover, cut_);
            pieces_.swap(cut_);
            if (pieces_.empty()) break;
        }
    };
    const auto clipTo = [&](const SDL_Rect& piece) {
        const SDL_Rect pixels = scaled(piece, scale_);
        SDL_SetClipRect(&target, &pixels);
    };
    uncovered(area, 0);
    for (const SDL_Rect& piece : pieces_) {
        clipTo(piece);
        background_.paint(target);
        if (overlap(piece, kLabel1Look.box)) {
            blit(label1_.image(frame.label1, *target.format), kLabel1Look.box.x, kLabel1Look.box.y);
        }
        if (overlap(piece, kLabel2Look.box)) {
            blit(label2_.image(frame.label2, *target.format), kLabel2Look.box.x, kLabel2Look.box.y);
        }
    }
    for (const auto& [at, inside] : covering_) {
        uncovered(inside, at + 1);
        const SpriteView& sprite = frame.sprite(kSpriteStack[at]);
        for (const SDL_Rect& piece : pieces_) {
            clipTo(piece);
            blit(*ready_[static_cast<std::size_t>(*sprite.picture)], toPixels(sprite.left), toPixels(sprite.top));
        }
    }
    if (frame.title.visible) {
        SDL_SetClipRect(&target, &clip);
        title_.paint(frame.title, target);
    }
    SDL_SetClipRect(&target, nullptr);
}

const std::vector<SDL_Rect>& Playfield::draw(const Frame& frame, SDL_Surface& target, bool whole) {
    // The title panel's lines are kept only while it shows; the game draws
    // it afresh before it shows it again.
    if (!frame.title.visible) title_.release();
    changed_.clear();
    for (std::size_t i = 0; i < frame.sprites.size(); ++i) areas_[i] = spriteArea(frame.sprites[i]);
    if (whole || !shown_ || target_ != &target) {
        changed_.push_back(kClientArea);
    } else {
        findChanges(frame);
    }
    painted_.clear();
    const SDL_Rect bounds{0, 0, target.w, target.h};
    for (const SDL_Rect& area : changed_) {
        compose(frame, target, area);
        // A desktop may squeeze the window below the playfield's size: the
        // display hears only of pixels the surface has.
        const SDL_Rect seen = intersection(scaled(area, scale_), bounds);
        if (!isEmpty(seen)) painted_.push_back(seen);
    }
    Shown now;
    now.sprites = frame.sprites;
    now.areas = areas_;
    now.label1 = frame.label1;
    now.label2 = frame.label2;
    now.titleVisible = frame.title.visible;
    now.titleArea = frame.title.visible ? titleArea(frame.title) : SDL_Rect{0, 0, 0, 0};
    now.titleRevision = frame.title.revision;
    shown_ = now;
    target_ = &target;
    return painted_;
}

}  // namespace zk::ui
