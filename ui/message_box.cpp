#include "ui/message_box.h"

#include <string>

namespace zk::ui {

bool showModalMessage(SDL_Window* parent, std::string_view prompt, std::string_view title) {
    const std::string promptText(prompt);
    const std::string titleText(title);
    const SDL_MessageBoxButtonData ok{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    // No SDL_MESSAGEBOX_ERROR/WARNING/INFORMATION flag: the box has no icon.
    const SDL_MessageBoxData box{0, parent, titleText.c_str(), promptText.c_str(), 1, &ok, nullptr};
    int pressed = -1;
    return SDL_ShowMessageBox(&box, &pressed) == 0;
}

}  // namespace zk::ui
