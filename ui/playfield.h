// The playfield window as the game sees it: the background, the sprites, the
// two labels and the title panel, drawn into any SDL renderer. A test draws
// it into a surface in memory with SDL_CreateSoftwareRenderer; the game
// draws it into its window.
#pragma once

#include "ui/game_font.h"
#include "ui/label.h"
#include "ui/pictures.h"
#include "ui/platform.h"
#include "ui/sdl_handles.h"
#include "ui/title_panel.h"

#include <array>
#include <filesystem>
#include <optional>

namespace zk::ui {

// The client area of the window, in pixels.
inline constexpr int kClientWidth = 326;
inline constexpr int kClientHeight = 307;

// What owns the playfield provides the timer and the message box, the two
// services that are not about drawing.
class PlayfieldHost {
public:
    virtual void setTimerInterval(Number milliseconds) = 0;
    virtual void showMessageBox(std::string_view prompt, std::string_view title) = 0;

protected:
    ~PlayfieldHost() = default;
};

class Playfield final : public Platform {
public:
    // Loads the pictures from `pictures` (throws Error naming a missing or
    // broken one) and builds every sprite and label at its place of
    // creation. The renderer must draw into a kClientWidth x kClientHeight
    // target and outlive the playfield.
    Playfield(SDL_Renderer* renderer, const std::filesystem::path& pictures, GameFont& font,
              PlayfieldHost& host);

    void Move(SpriteId sprite, Number left, Number top) override;
    void Picture(SpriteId target, SpriteId source) override;
    void Caption(LabelId label, std::string_view utf8) override;
    TitlePanel& title() override { return title_; }
    void Interval(Number milliseconds) override { host_.setTimerInterval(milliseconds); }
    void MsgBox(std::string_view prompt, std::string_view title) override {
        host_.showMessageBox(prompt, title);
    }

    // Draws the whole client area; the caller presents it.
    void draw();

private:
    struct Sprite {
        SDL_Point place;
        std::optional<PictureId> picture;  // none: the sprite shows nothing
    };
    struct LoadedPicture {
        TexturePtr texture;
        int width = 0;
        int height = 0;
    };

    void drawSprite(SpriteId sprite);

    SDL_Renderer* renderer_;
    PlayfieldHost& host_;
    std::array<LoadedPicture, kPictures.size()> pictures_;
    std::array<Sprite, kSpriteCount> sprites_;
    Label label1_;
    Label label2_;
    SdlTitlePanel title_;
};

}  // namespace zk::ui
