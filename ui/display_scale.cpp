/*
 * Turns the X desktop's Xft.dpi into a whole scale factor for the playfield. desktopScale checks
 * that SDL's driver is x11, then reads the resource string over a connection of its own. It parses
 * that string with xftDpi and rounds the result with scaleForDpi. fittingScale then lowers a
 * wanted factor until the window fits the free screen area.
 */
#include "ui/display_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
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
    const std::string number(value.addr, value.size > 0 ? value.size - 1 : 0);
    char* end = nullptr;
    const double dpi = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || !(dpi > 0) || !std::isfinite(dpi)) return std::nullopt;
    return dpi;
}

int scaleForDpi(double dpi) {
    constexpr double kBaseDpi = 96.0;
    // Halves round up. 144 dpi gives 1.5 + 0.5, which floors to 2, and 120 dpi floors 1.75 to 1.
    // Anything under 48 would floor to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::floor(dpi / kBaseDpi + 0.5)));
}

int fittingScale(int wanted, int width, int height, const SDL_Rect& usable) {
    int scale = std::max(wanted, 1);
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
    return scale;
}

int desktopScale() {
    // Any other driver, or none (null), gets 1 without touching X.
    if (std::string_view(SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "") != "x11") {
        return 1;
    }
    // A connection of our own to the server SDL talks to: the resource
    // database is a property of its root window, read once at start.
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return 1;
    const char* resources = XResourceManagerString(display.get());
    if (resources == nullptr) return 1;
    const std::optional<double> dpi = xftDpi(resources);
    return dpi ? scaleForDpi(*dpi) : 1;
}

}  // namespace zk::ui
