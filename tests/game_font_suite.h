// A test suite that draws text: SDL_ttf started and the game's typeface
// found once for all its tests, as the window finds it.
#pragma once

#include "ui/desktop/game_font.h"
#include "ui/contract/game_texts.h"

#include <gtest/gtest.h>

namespace zk::tests {

class GameFontSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        font_ = new ui::GameFont(ui::everyTextTheGameShows());
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
        TTF_Quit();
    }

    static inline ui::GameFont* font_ = nullptr;
};

}  // namespace zk::tests
