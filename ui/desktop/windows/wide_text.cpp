/*
 * Converts UTF-8 to UTF-16 in two MultiByteToWideChar passes: the first measures, the second
 * fills.
 */
#include "ui/desktop/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace zk::ui {

std::wstring wideText(std::string_view utf8) {
    // Empty input, or input too long for the call's int length, gives an empty string.
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int bytes = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), length);
    return wide;
}

}  // namespace zk::ui
