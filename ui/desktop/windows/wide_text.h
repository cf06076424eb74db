// Windows speaks UTF-16 (wchar_t) in its own calls; the game's texts, SDL's
// and std::filesystem's narrow paths are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zk::ui {

// `utf8` as UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring wideText(std::string_view utf8);

}  // namespace zk::ui
