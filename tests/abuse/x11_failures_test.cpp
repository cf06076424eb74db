// The game's X error handler against a real X server (DISPLAY): each request
// is made to fail on purpose, and the handler must let pass exactly the
// failures that only mean a window changed under a request, and hand every
// other one on to the handler that was there before (Xlib's default, which
// ends the program; here a stand-in that counts).
#include "ui/desktop/x11/x11_failures.h"

// Before Xlib, whose macros (None, Bool, Status) would rewrite gtest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

int handedOn = 0;

int countHandedOn(Display*, XErrorEvent*) {
    ++handedOn;
    return 0;
}

class X11Failures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        // The stand-in first, then the game's handler in front of it, as the
        // game sets its own in front of Xlib's default. Twice: the second
        // call must not put the game's handler behind itself, or an error
        // handed on would go round in circles until the stack runs out.
        XSetErrorHandler(countHandedOn);
        zk::ui::handleX11Failures();
        zk::ui::handleX11Failures();
    }
    static void TearDownTestSuite() {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
    }
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (display_ == nullptr) GTEST_FAIL() << "no X server at DISPLAY=" << (name != nullptr ? name : "");
    }

    Window makeWindow() {
        return XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    }
    // A window id that was real a moment ago.
    Window goneWindow() {
        const Window window = makeWindow();
        XDestroyWindow(display_, window);
        XSync(display_, False);
        return window;
    }

    static Display* display_;
};

Display* X11Failures::display_ = nullptr;

struct Case {
    std::string name;
    std::function<void(Display*, Window gone, Window hidden)> request;
    bool handedOn;
};

TEST_F(X11Failures, OnlyAWindowChangedUnderARequestIsLetPass) {
    const std::vector<Case> cases{
        {"message to a window that has gone",
         [](Display* d, Window gone, Window) {
             XEvent message{};
             message.xclient.type = ClientMessage;
             message.xclient.window = gone;
             message.xclient.format = 32;
             XSendEvent(d, gone, False, NoEventMask, &message);
         },
         false},
        {"keyboard to a hidden window",
         [](Display* d, Window, Window hidden) { XSetInputFocus(d, hidden, RevertToNone, CurrentTime); },
         false},
        {"keyboard to a window that has gone",
         [](Display* d, Window gone, Window) { XSetInputFocus(d, gone, RevertToNone, CurrentTime); },
         false},
        {"drawing on a window that has gone",
         [](Display* d, Window gone, Window) { XClearWindow(d, gone); }, true},
        {"showing a window that has gone",
         [](Display* d, Window gone, Window) { XMapWindow(d, gone); }, true},
        {"a colour from no colour map",
         [](Display* d, Window, Window) {
             XColor colour{};
             XQueryColor(d, static_cast<Colormap>(1), &colour);
         },
         true},
    };
    const Window hidden = makeWindow();  // never shown
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handedOn = 0;
        c.request(display_, goneWindow(), hidden);
        XSync(display_, False);
        EXPECT_EQ(handedOn, c.handedOn ? 1 : 0);
    }
    XDestroyWindow(display_, hidden);
    XSync(display_, False);
}

}  // namespace
