/*
 * Reads Xft.dpi out of X resource text. xftDpi parses the text into a temporary Xrm database,
 * looks the resource up and keeps only a finite positive number. serverXftDpi passes it the
 * resource string of a display connection that it opens itself, and the handles below free both on
 * every return.
 */
#include "ui/desktop/x11/xft_dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

namespace zk::ui {

namespace {

struct DatabaseDeleter {
    void operator()(XrmDatabase database) const noexcept {
        if (database != nullptr) XrmDestroyDatabase(database);
    }
};
using DatabasePtr = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseDeleter>;

struct DisplayDeleter {
    void operator()(Display* display) const noexcept {
        if (display != nullptr) XCloseDisplay(display);
    }
};
using DisplayPtr = std::unique_ptr<Display, DisplayDeleter>;

}  // namespace

std::optional<double> xftDpi(std::string_view resources) {
    XrmInitialize();
    const std::string text(resources);
    DatabasePtr database(XrmGetStringDatabase(text.c_str()));
    if (!database) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) == False || value.addr == nullptr) {
        return std::nullopt;
    }
    // The size counts a terminating NUL, which the copy leaves out; a size of 0 gives an empty
    // string that strtod rejects.
    const std::string number(value.addr, value.size > 0 ? value.size - 1 : 0);
    char* end = nullptr;
    const double dpi = std::strtod(number.c_str(), &end);
    // No digits, zero, negatives, NaN and infinity all give nothing; "192" gives 192.
    if (end == number.c_str() || !(dpi > 0) || !std::isfinite(dpi)) return std::nullopt;
    return dpi;
}

std::optional<double> serverXftDpi() {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return std::nullopt;
    const char* resources = XResourceManagerString(display.get());
    if (resources == nullptr) return std::nullopt;
    return xftDpi(resources);
}

}  // namespace zk::ui
