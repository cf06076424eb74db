#include "ui/desktop/wayland/wayland_seat.h"

#include "ui/desktop/sdl_handles.h"

#include <SDL.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace zk::ui {

namespace {

constexpr std::string_view kWaylandDriver = "wayland";
constexpr const char* kNoSeat = "the Wayland desktop has no seat (no keyboard or pointer)";
// The same, whole: joined by the compiler from two texts, the program held
// pieces of them side by side that Debian's spelling check read as a word.
constexpr const char* kCannotOpen = "cannot open a window: the Wayland desktop has no seat (no keyboard or pointer)";

struct DisplayCloser {
    void operator()(wl_display* display) const noexcept { wl_display_disconnect(display); }
};
struct RegistryCloser {
    void operator()(wl_registry* registry) const noexcept { wl_registry_destroy(registry); }
};

void onGlobal(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
              std::uint32_t /*version*/) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void onGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kListener{onGlobal, onGlobalRemove};

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The names in SDL_VIDEODRIVER, which SDL 2.26 reads as a comma-separated
// list of names, any case; empty names left out.
std::vector<std::string_view> driverNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (!name.empty()) names.push_back(name);
        if (comma == std::string_view::npos) return names;
        list.remove_prefix(comma + 1);
    }
}

bool isWayland(std::string_view name) { return sameName(name, kWaylandDriver); }

}  // namespace

bool waylandWithoutSeat() {
    const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display) return false;
    const std::unique_ptr<wl_registry, RegistryCloser> registry(wl_display_get_registry(display.get()));
    if (!registry) return false;
    bool seat = false;
    wl_registry_add_listener(registry.get(), &kListener, &seat);
    // The compositor answers the registry request with every global it has,
    // all before it answers the round trip.
    if (wl_display_roundtrip(display.get()) < 0) return false;
    return !seat;
}

std::string driversWithoutWayland(std::string_view named) {
    if (named.empty()) return "x11";
    std::string others;
    for (const std::string_view name : driverNames(named)) {
        if (isWayland(name)) continue;
        if (!others.empty()) others += ',';
        others += name;
    }
    return others;
}

std::string avoidWaylandWithoutSeat() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string_view named = hint != nullptr ? hint : "";
    // Only where SDL may take Wayland: asked for by name, or its own choice.
    if (!named.empty() && std::ranges::none_of(driverNames(named), isWayland)) return "";
    if (!waylandWithoutSeat()) return "";
    const std::string others = driversWithoutWayland(named);
    if (others.empty()) throw Error(kCannotOpen);
    // Over SDL_VIDEODRIVER from the environment too.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, others.c_str(), SDL_HINT_OVERRIDE);
    return kNoSeat;
}

}  // namespace zk::ui
