// What a desktop and a player's hands can do to the game's windows, from
// outside the game, on the X server in DISPLAY:
//
//   x_poke close WINDOW
//       asks WINDOW to close the way a window manager does when its close
//       button is clicked: a WM_DELETE_WINDOW message
//   x_poke storm SECONDS SEED [EVENTS_A_SECOND]
//       a storm of key events through XTest (default 5000 a second): every
//       key of the keyboard but the game window's own (F11, Alt+Enter), the
//       modifiers more often, keys held long enough to auto-repeat, the
//       keyboard focus thrown between the game's windows and away from
//       them, and now and then a click or a wheel turn on one of them.
//       Everything pressed is released at the end.
//   x_poke desktop SECONDS SEED
//       what a desktop can do to the game's windows, several times a second:
//       move them (off the screen too), resize them (below the size the
//       game asks for too: with no window manager nothing holds a window
//       to it), hide and show them again, raise and lower them.
//       At the end every window is shown again where it was, at its size.
//   x_poke watch WINDOW SECONDS X Y WIDTH HEIGHT R,G,B COUNT
//       reads the rectangle of WINDOW over and over, as fast as the server
//       answers, until at least COUNT of its pixels are the colour R,G,B:
//       for a sight that lasts a fraction of a second (a ball on the rail),
//       which a screenshot now and then can miss on a busy machine. Start
//       it before whatever makes the sight. Exit status 0 once seen, 1 if
//       not seen within SECONDS.
//
// Exit status 0 when done, 2 for bad arguments, 1 when the display or the
// window is not there.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int xErrors = 0;

// Windows come and go under the storm (the game-over box above all), so a
// request about one that has just gone is expected, not fatal.
int countError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

Display* openDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_poke: cannot open the display \"%s\"\n",
                     std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
        std::exit(1);
    }
    XSetErrorHandler(countError);
    return display;
}

bool parseNumber(const char* text, unsigned long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

int closeWindow(const char* id) {
    unsigned long number = 0;
    if (!parseNumber(id, number) || number == 0) {
        std::fprintf(stderr, "x_poke: \"%s\" is not a window id\n", id);
        return 2;
    }
    Display* display = openDisplay();
    const auto window = static_cast<Window>(number);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    // A window manager only sends the message to a window that asked for it.
    Atom* listed = nullptr;
    int count = 0;
    bool asks = false;
    if (XGetWMProtocols(display, window, &listed, &count) != 0) {
        asks = std::find(listed, listed + count, deleteWindow) != listed + count;
        XFree(listed);
    }
    if (!asks) {
        std::fprintf(stderr, "x_poke: window %s does not take WM_DELETE_WINDOW (or is gone)\n", id);
        XCloseDisplay(display);
        return 1;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = protocols;
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(deleteWindow);
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XSync(display, False);
    const bool sent = xErrors == 0;
    XCloseDisplay(display);
    if (!sent) {
        std::fprintf(stderr, "x_poke: window %s went away before the message\n", id);
        return 1;
    }
    return 0;
}

// ---- the storm ---------------------------------------------------------------

class Storm {
public:
    Storm(Display* display, unsigned seed) : display_(display), random_(seed) {
        int low = 0;
        int high = 0;
        XDisplayKeycodes(display_, &low, &high);
        // The game window's own keys, F11 and Alt+Enter, turn fullscreen on
        // and off. On a server with no window manager nothing then puts
        // the window back where the desktop in the storm left it, so the
        // storm types neither: no F11, and Enter only with no Alt held.
        // (The window's keys have tests of their own: WindowOwnKeys in
        // memory, fullscreen_e2e on a desktop.)
        const KeyCode f11 = XKeysymToKeycode(display_, XK_F11);
        for (KeySym sym : {XK_Return, XK_KP_Enter}) enters_.push_back(XKeysymToKeycode(display_, sym));
        for (int code = low; code <= high; ++code) {
            const auto key = static_cast<KeyCode>(code);
            if (XkbKeycodeToKeysym(display_, key, 0, 0) != NoSymbol && key != f11 &&
                std::find(enters_.begin(), enters_.end(), key) == enters_.end()) {
                keys_.push_back(key);
            }
        }
        // Every key bound to a modifier: Shift, Lock, Control, Mod1..Mod5;
        // the Alt keys are those of Mod1.
        XModifierKeymap* map = XGetModifierMapping(display_);
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            const KeyCode code = map->modifiermap[i];
            if (code != 0 && std::find(modifiers_.begin(), modifiers_.end(), code) == modifiers_.end()) {
                modifiers_.push_back(code);
            }
            if (code != 0 && i / map->max_keypermod == Mod1MapIndex) alts_.push_back(code);
        }
        XFreeModifiermap(map);
        for (KeySym sym : {XK_Down, XK_Return, XK_Escape, XK_space, XK_KP_Enter}) {
            const KeyCode code = XKeysymToKeycode(display_, sym);
            if (code != 0) (sym == XK_Down ? down_ : closers_).push_back(code);
        }
        escape_ = XKeysymToKeycode(display_, XK_Escape);
        className_ = "zorukaminan";
    }

    bool usable() const { return !keys_.empty() && !down_.empty() && !closers_.empty() && escape_ != 0; }

    void run(double seconds, double perSecond) {
        // Auto-repeat on and quick, so held keys repeat many times a second.
        XAutoRepeatOn(display_);
        XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, 150, 15);

        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(seconds));
        const auto gap = std::chrono::duration<double>(1.0 / perSecond);
        Clock::time_point nextFocus = start;
        Clock::time_point nextLook = start;
        long synced = 0;
        for (Clock::time_point now = start; now < end; now = Clock::now()) {
            releaseDue(now);
            if (now >= nextLook) {
                // Only to tell afterwards how many boxes came and went.
                gameWindows();
                nextLook = now + std::chrono::milliseconds(10);
            }
            if (now >= nextFocus) {
                moveFocus();
                nextFocus = now + std::chrono::milliseconds(pick(30, 250));
            }
            oneEvent(now);
            if (keyEvents_ - synced >= 64) {
                // A round trip now and then keeps the server's queue short,
                // so the pace is the server's and the game's, not a backlog.
                XSync(display_, False);
                synced = keyEvents_;
                std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(gap * keyEvents_));
            }
        }
        releaseAll();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("x_poke: %ld key events (%.0f a second), %ld focus moves, %ld clicks in %.1f s; "
                    "%zu windows of the game seen (the game window and its game-over boxes); "
                    "%d X errors about windows that had gone\n",
                    keyEvents_, keyEvents_ / took, focusMoves_, clicks_, took, seen_.size(), xErrors);
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <typename T>
    T pickFrom(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(pick(0, static_cast<int>(from.size()) - 1))];
    }

    void key(KeyCode code, bool press) {
        XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
        ++keyEvents_;
    }

    // Presses a key that is up, to be released after a while (long enough
    // to auto-repeat now and then); releases one that is down.
    void toggle(KeyCode code, Clock::time_point now) {
        const auto held = held_.find(code);
        if (held != held_.end()) {
            key(code, false);
            held_.erase(held);
            return;
        }
        if (held_.size() >= 12) {
            // Hands have only so many fingers: one comes off first.
            key(held_.begin()->first, false);
            held_.erase(held_.begin());
        }
        key(code, true);
        const int ms = pick(0, 9) < 8 ? pick(0, 40) : pick(200, 1500);
        held_[code] = now + std::chrono::milliseconds(ms);
    }

    void oneEvent(Clock::time_point now) {
        const int roll = pick(0, 999);
        if (roll < 300) {
            toggle(pickFrom(down_), now);  // play: charge and fire
        } else if (roll < 400) {
            KeyCode closer = pickFrom(closers_);
            const bool altHeld = std::any_of(alts_.begin(), alts_.end(), [&](KeyCode alt) { return held_.count(alt) > 0; });
            if (altHeld && std::find(enters_.begin(), enters_.end(), closer) != enters_.end() &&
                held_.count(closer) == 0) {
                closer = escape_;
            }
            toggle(closer, now);
        } else if (roll < 600) {
            toggle(pickFrom(modifiers_.empty() ? keys_ : modifiers_), now);
        } else if (roll < 995) {
            toggle(pickFrom(keys_), now);
        } else {
            click();
        }
    }

    void releaseDue(Clock::time_point now) {
        for (auto it = held_.begin(); it != held_.end();) {
            if (it->second <= now) {
                key(it->first, false);
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void releaseAll() {
        for (const auto& [code, until] : held_) key(code, false);
        held_.clear();
        for (unsigned button = 1; button <= 5; ++button) XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XSync(display_, False);
    }

    // The game's windows that are on the screen now, found by their class.
    std::vector<Window> gameWindows() {
        std::vector<Window> found;
        Window root = DefaultRootWindow(display_);
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, root, &root, &parent, &children, &count) == 0) return found;
        for (unsigned i = 0; i < count; ++i) {
            XClassHint hint{};
            if (XGetClassHint(display_, children[i], &hint) == 0) continue;
            const bool ours = hint.res_name != nullptr && className_ == hint.res_name;
            if (hint.res_name != nullptr) XFree(hint.res_name);
            if (hint.res_class != nullptr) XFree(hint.res_class);
            XWindowAttributes attributes{};
            if (ours && XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found.push_back(children[i]);
                seen_.insert(children[i]);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    // As a player clicking about and a desktop giving the focus elsewhere
    // would: mostly one of the game's windows, sometimes the pointer's
    // window or none at all.
    void moveFocus() {
        const std::vector<Window> windows = gameWindows();
        const int roll = pick(0, 99);
        if (roll < 5) {
            XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
        } else if (roll < 8) {
            XSetInputFocus(display_, None, RevertToNone, CurrentTime);
        } else if (!windows.empty()) {
            XSetInputFocus(display_, pickFrom(windows), RevertToPointerRoot, CurrentTime);
        }
        ++focusMoves_;
    }

    void click() {
        const std::vector<Window> windows = gameWindows();
        if (windows.empty()) return;
        XWindowAttributes attributes{};
        const Window window = pickFrom(windows);
        if (XGetWindowAttributes(display_, window, &attributes) == 0) return;
        XTestFakeMotionEvent(display_, -1, attributes.x + pick(0, std::max(0, attributes.width - 1)),
                             attributes.y + pick(0, std::max(0, attributes.height - 1)), CurrentTime);
        const auto button = static_cast<unsigned>(pick(1, 5));
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        ++clicks_;
    }

    Display* display_;
    std::mt19937 random_;
    std::vector<KeyCode> keys_;
    std::vector<KeyCode> modifiers_;
    std::vector<KeyCode> down_;
    std::vector<KeyCode> closers_;
    std::vector<KeyCode> enters_;  // Return and the keypad's Enter
    std::vector<KeyCode> alts_;
    KeyCode escape_ = 0;
    std::map<KeyCode, Clock::time_point> held_;
    std::set<Window> seen_;  // the game window and each game-over box
    std::string className_;
    long keyEvents_ = 0;
    long focusMoves_ = 0;
    long clicks_ = 0;
};

// ---- the desktop ---------------------------------------------------------------

// The game's windows, found by their class, as a window manager sees them.
std::vector<Window> windowsOfClass(Display* display, const std::string& className) {
    std::vector<Window> found;
    Window root = DefaultRootWindow(display);
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return found;
    for (unsigned i = 0; i < count; ++i) {
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint) == 0) continue;
        if (hint.res_name != nullptr && className == hint.res_name) found.push_back(children[i]);
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
    }
    if (children != nullptr) XFree(children);
    return found;
}

int desktop(int argc, char** argv) {
    unsigned long seconds = 0;
    unsigned long seed = 0;
    if (argc != 4 || !parseNumber(argv[2], seconds) || !parseNumber(argv[3], seed) || seconds == 0) {
        std::fprintf(stderr, "usage: x_poke desktop SECONDS SEED\n");
        return 2;
    }
    Display* display = openDisplay();
    std::mt19937 random(static_cast<unsigned>(seed));
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    struct Place {
        int x, y;
        unsigned width, height;
    };
    std::map<Window, Place> first;                  // where each window was when first seen
    std::map<Window, Clock::time_point> hidden;     // when to show it again
    long moves = 0, resizes = 0, hides = 0, stackings = 0;

    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const Clock::time_point now = Clock::now();
        for (auto it = hidden.begin(); it != hidden.end();) {
            if (it->second <= now) {
                XMapWindow(display, it->first);
                it = hidden.erase(it);
            } else {
                ++it;
            }
        }
        const std::vector<Window> windows = windowsOfClass(display, "zorukaminan");
        if (!windows.empty()) {
            const Window window = windows[static_cast<std::size_t>(pick(0, static_cast<int>(windows.size()) - 1))];
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, window, &attributes) != 0) {
                first.try_emplace(window, Place{attributes.x, attributes.y, static_cast<unsigned>(attributes.width),
                                                static_cast<unsigned>(attributes.height)});
                const int roll = pick(0, 99);
                if (roll < 30) {
                    XMoveWindow(display, window, pick(-300, 800), pick(-300, 600));
                    ++moves;
                } else if (roll < 55) {
                    XResizeWindow(display, window, static_cast<unsigned>(pick(1, 900)),
                                  static_cast<unsigned>(pick(1, 700)));
                    ++resizes;
                } else if (roll < 75) {
                    if (hidden.count(window) == 0) {
                        XUnmapWindow(display, window);
                        hidden[window] = now + std::chrono::milliseconds(pick(30, 600));
                        ++hides;
                    }
                } else {
                    if (roll < 88) {
                        XRaiseWindow(display, window);
                    } else {
                        XLowerWindow(display, window);
                    }
                    ++stackings;
                }
            }
        }
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(pick(20, 200)));
    }
    // Everything back as it was, for whatever looks at the game next.
    for (const auto& [window, until] : hidden) XMapWindow(display, window);
    for (const auto& [window, place] : first) {
        XMoveResizeWindow(display, window, place.x, place.y, place.width, place.height);
    }
    XSync(display, False);
    std::printf("x_poke: %ld moves, %ld resizes, %ld hides, %ld raises and lowers in %lu s; "
                "%d X errors about windows that had gone\n",
                moves, resizes, hides, stackings, seconds, xErrors);
    XCloseDisplay(display);
    return 0;
}

int storm(int argc, char** argv) {
    unsigned long seconds = 0;
    unsigned long seed = 0;
    unsigned long perSecond = 5000;
    if (argc < 4 || argc > 5 || !parseNumber(argv[2], seconds) || !parseNumber(argv[3], seed) ||
        (argc == 5 && !parseNumber(argv[4], perSecond)) || seconds == 0 || perSecond == 0) {
        std::fprintf(stderr, "usage: x_poke storm SECONDS SEED [EVENTS_A_SECOND]\n");
        return 2;
    }
    Display* display = openDisplay();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &event, &error, &major, &minor) == False) {
        std::fprintf(stderr, "x_poke: the X server has no XTest extension\n");
        return 1;
    }
    Storm storm(display, static_cast<unsigned>(seed));
    if (!storm.usable()) {
        std::fprintf(stderr, "x_poke: the keyboard map has no Down, Return, Escape or Space key\n");
        return 1;
    }
    storm.run(static_cast<double>(seconds), static_cast<double>(perSecond));
    XCloseDisplay(display);
    return 0;
}


// ---- watching for a passing sight --------------------------------------------

bool parseColour(const char* text, unsigned long& red, unsigned long& green, unsigned long& blue) {
    const std::string all(text);
    const auto first = all.find(',');
    const auto second = first == std::string::npos ? std::string::npos : all.find(',', first + 1);
    if (second == std::string::npos) return false;
    return parseNumber(all.substr(0, first).c_str(), red) &&
           parseNumber(all.substr(first + 1, second - first - 1).c_str(), green) &&
           parseNumber(all.substr(second + 1).c_str(), blue) && red < 256 && green < 256 && blue < 256;
}

// The number of pixels of `image` that are exactly red, green, blue, in the
// 24- or 32-bit TrueColor layout Xvfb gives a 24-bit screen.
long countColour(XImage* image, unsigned long red, unsigned long green, unsigned long blue) {
    const unsigned long wanted = (red << 16) | (green << 8) | blue;
    long count = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if ((XGetPixel(image, x, y) & 0xFFFFFFUL) == wanted) ++count;
        }
    }
    return count;
}

int watch(int argc, char** argv) {
    unsigned long id = 0;
    unsigned long seconds = 0;
    unsigned long x = 0;
    unsigned long y = 0;
    unsigned long width = 0;
    unsigned long height = 0;
    unsigned long red = 0;
    unsigned long green = 0;
    unsigned long blue = 0;
    unsigned long wanted = 0;
    if (argc != 10 || !parseNumber(argv[2], id) || id == 0 || !parseNumber(argv[3], seconds) ||
        !parseNumber(argv[4], x) || !parseNumber(argv[5], y) || !parseNumber(argv[6], width) ||
        !parseNumber(argv[7], height) || width == 0 || height == 0 ||
        !parseColour(argv[8], red, green, blue) || !parseNumber(argv[9], wanted)) {
        std::fprintf(stderr, "usage: x_poke watch WINDOW SECONDS X Y WIDTH HEIGHT R,G,B COUNT\n");
        return 2;
    }
    Display* display = openDisplay();
    const auto window = static_cast<Window>(id);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    long best = 0;
    while (Clock::now() < deadline) {
        // A window that is unmapped for a moment has no pixels to read: the
        // error is counted, not fatal, and the next read tries again.
        XImage* image = XGetImage(display, window, static_cast<int>(x), static_cast<int>(y),
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                                  ZPixmap);
        if (image == nullptr) continue;
        const long seen = countColour(image, red, green, blue);
        XDestroyImage(image);
        best = std::max(best, seen);
        if (seen >= static_cast<long>(wanted)) {
            XCloseDisplay(display);
            return 0;
        }
    }
    XCloseDisplay(display);
    std::fprintf(stderr, "x_poke: at most %ld pixels of %s in %lu s, wanted %lu\n", best, argv[8], seconds,
                 wanted);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return closeWindow(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "storm") == 0) return storm(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "desktop") == 0) return desktop(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "watch") == 0) return watch(argc, argv);
    std::fprintf(stderr,
                 "usage: x_poke close WINDOW\n"
                 "       x_poke storm SECONDS SEED [EVENTS_A_SECOND]\n"
                 "       x_poke desktop SECONDS SEED\n"
                 "       x_poke watch WINDOW SECONDS X Y WIDTH HEIGHT R,G,B COUNT\n");
    return 2;
}
