/*
 * Stands in for the window by storing the effect of each call in a public field for the caller to
 * read back. Sprite places begin where the constructor puts them and change only through Move;
 * star(0)'s picture is kept as which star it was copied from; a message box stays until
 * clearMessageBox. Rnd serves queued numbers first, then the generator, logging each draw.
 */
#include "tools/recording_platform.h"

#include "game/clock_random.h"
#include "game/form1.h"

namespace zk {

RecordingPlatform::RecordingPlatform() {
    // Where the window places its sprites when it is created: all of them
    // below the client area but the launch spring.
    for (int i = 0; i < kBalls; ++i) sprites[static_cast<int>(ball(i))] = {0, 500};
    for (int i = 0; i < kGates; ++i) sprites[static_cast<int>(gate(i))] = {0, 500};
    sprites[static_cast<int>(star(0))] = {152, 500};
    sprites[static_cast<int>(star(1))] = {168, 500};
    sprites[static_cast<int>(star(2))] = {224, 500};
    sprites[static_cast<int>(SpriteId::cue)] = {5, 256};
}

void RecordingPlatform::Move(SpriteId sprite, Number left, Number top) {
    sprites[static_cast<int>(sprite)] = {left, top};
}

void RecordingPlatform::Picture(SpriteId target, SpriteId source) {
    // Other targets, and any other source, leave star0Picture as it was.
    if (target != star(0)) return;
    if (source == star(1)) star0Picture = StarPicture::open;
    if (source == star(2)) star0Picture = StarPicture::closed;
}

void RecordingPlatform::Caption(LabelId label, std::string_view utf8) {
    (label == LabelId::Label1 ? label1 : label2).assign(utf8);
}

void RecordingPlatform::MsgBox(std::string_view prompt, std::string_view title) {
    messageBox = MessageBoxShown{std::string(prompt), std::string(title)};
}

double ScriptedRandom::Rnd() {
    double r;
    if (!queue_.empty()) {
        r = queue_.front();
        queue_.pop_front();
    } else {
        r = ClockRandom::unitInterval(engine_());
    }
    draws_.push_back(r);
    return r;
}

}  // namespace zk
