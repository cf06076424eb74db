#include "ui/contract/platform.h"

#include <utility>

namespace zk {

namespace {

struct SpriteStart {
    SpriteId sprite;
    Number left, top;
    std::optional<PictureId> picture;
};

// Every sprite where the window creates it, before the game first moves it.
// All but the launch spring wait below the client area; star(1) and star(2)
// never leave it and only hold the START pocket's two pictures. star(0), the
// START pocket in play, starts without a picture: the game's first reset
// gives it the open wings.
constexpr std::array<SpriteStart, kSpriteCount> kSpriteStarts{{
    {ball(4), 0, kBelowClientArea, PictureId::ball},
    {ball(3), 0, kBelowClientArea, PictureId::ball},
    {ball(2), 0, kBelowClientArea, PictureId::ball},
    {ball(1), 0, kBelowClientArea, PictureId::ball},
    {ball(0), 0, kBelowClientArea, PictureId::ball},
    {star(2), 224, kBelowClientArea, PictureId::start_closed},
    {star(0), 152, kBelowClientArea, std::nullopt},
    {gate(2), 0, kBelowClientArea, PictureId::in_pocket},
    {gate(1), 0, kBelowClientArea, PictureId::in_pocket},
    {gate(0), 0, kBelowClientArea, PictureId::in_pocket},
    {SpriteId::cue, 5, 256, PictureId::spring},
    {star(1), 168, kBelowClientArea, PictureId::start_open},
}};

// The title panel as the window definition leaves it: a small panel that
// the load event sizes and draws before the window first shows.
constexpr Number kTitleLeft = 120;
constexpr Number kTitleTop = 240;
constexpr Number kTitleWidth = 33;
constexpr Number kTitleHeight = 25;

}  // namespace

Scene sceneAtCreation() {
    Scene scene;
    for (const SpriteStart& start : kSpriteStarts) {
        scene.frame.sprites[index(start.sprite)] = {start.left, start.top, start.picture};
    }
    scene.frame.label1 = ShortText("135");
    scene.frame.title.visible = true;
    scene.frame.title.left = kTitleLeft;
    scene.frame.title.top = kTitleTop;
    scene.frame.title.width = kTitleWidth;
    scene.frame.title.height = kTitleHeight;
    scene.interval = 0;
    return scene;
}

// ---- the title panel ----

void TitlePanel::Height(Number pixels) {
    view_.height = pixels;
    ++view_.revision;
}

void TitlePanel::Width(Number pixels) {
    view_.width = pixels;
    ++view_.revision;
}

void TitlePanel::Move(Number left, Number top) {
    view_.left = left;
    view_.top = top;
}

void TitlePanel::BackColor(Rgb colour) {
    view_.back = colour;
    view_.lines.clear();
    ++view_.revision;
}

void TitlePanel::Print(std::string_view utf8) {
    view_.lines.push_back({x_, y_, points_, bold_, italic_, fore_, std::string(utf8)});
    ++view_.revision;
}

// ---- the window ----

Platform::Platform() : scene_(sceneAtCreation()) {}

void Platform::Move(SpriteId sprite, Number left, Number top) {
    SpriteView& view = scene_.frame.sprites[index(sprite)];
    view.left = left;
    view.top = top;
}

void Platform::Picture(SpriteId target, SpriteId source) {
    scene_.frame.sprites[index(target)].picture = scene_.frame.sprites[index(source)].picture;
}

void Platform::Caption(LabelId label, std::string_view utf8) {
    (label == LabelId::Label1 ? scene_.frame.label1 : scene_.frame.label2).assign(utf8);
}

void Platform::MsgBox(std::string_view prompt, std::string_view title) {
    scene_.messageBox = MessageBoxRequest{std::string(prompt), std::string(title), scene_.frame};
}

std::optional<MessageBoxRequest> Platform::takeMessageBox() {
    return std::exchange(scene_.messageBox, std::nullopt);
}

}  // namespace zk
