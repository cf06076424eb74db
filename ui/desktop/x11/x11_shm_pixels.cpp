#include "ui/desktop/x11/x11_shm_pixels.h"

#include "ui/desktop/sdl_handles.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zk::ui {

namespace {

// MIT-SHM only works with a server on this machine: a connection over a
// local socket. One over TCP may reach another machine, whose server would
// refuse the segment.
bool onThisMachine(Display* display) {
    const std::string_view name = DisplayString(display);
    return name.starts_with(':') || name.starts_with("unix:");
}

// The server's refusal to attach a segment comes back as an X error; while
// the game attaches one, errors are noted here instead of going to the
// handlers that end the program.
bool attachRefused = false;
int noteRefusal(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// The window's client area in pixels, never empty (a window shrunk to
// nothing still gets a pixel to draw into).
SDL_Point clientSize(SDL_Window& window) {
    SDL_Point size{0, 0};
    SDL_GetWindowSize(&window, &size.x, &size.y);
    return {std::max(size.x, 1), std::max(size.y, 1)};
}

// A System V shared memory segment, attached to this process.
class Segment {
public:
    explicit Segment(std::size_t bytes) {
        // Readable and writable by this user only: the X server runs as
        // root or as the same user.
        id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id_ < 0) return;
        void* address = shmat(id_, nullptr, 0);
        if (address != reinterpret_cast<void*>(-1)) address_ = static_cast<char*>(address);
    }
    ~Segment() {
        if (address_ != nullptr) shmdt(address_);
        // Marked for removal once attached everywhere it is to be (or at
        // once, if it never was): it goes when the last user detaches, so
        // nothing is left behind however the program ends.
        forget();
    }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    int id() const { return id_; }
    char* address() const { return address_; }
    void forget() {
        if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
        id_ = -1;
    }

private:
    int id_ = -1;
    char* address_ = nullptr;
};

struct ImageDeleter {
    // The image's pixels are the segment's: XDestroyImage frees only the
    // image itself for an image made by XShmCreateImage.
    void operator()(XImage* image) const noexcept { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

class X11ShmPixels : public WindowPixels {
public:
    X11ShmPixels(SDL_Window& window, Display* display, Window xwindow, Visual* visual, int depth,
                 Uint32 format)
        : window_(window), display_(display), xwindow_(xwindow), visual_(visual), depth_(depth), format_(format) {
        XGCValues values{};
        values.graphics_exposures = False;
        gc_ = XCreateGC(display_, xwindow_, GCGraphicsExposures, &values);
    }
    ~X11ShmPixels() override {
        drop();
        XFreeGC(display_, gc_);
        XFlush(display_);
    }
    X11ShmPixels(const X11ShmPixels&) = delete;
    X11ShmPixels& operator=(const X11ShmPixels&) = delete;

    // Makes the pixels for a window of w x h; false if the server will not
    // share them.
    bool make(int w, int h) {
        drop();
        ImagePtr image(XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &info_,
                                       static_cast<unsigned>(w), static_cast<unsigned>(h)));
        if (!image || image->bits_per_pixel != 32 || image->byte_order != nativeByteOrder()) return false;
        auto segment = std::make_unique<Segment>(static_cast<std::size_t>(image->bytes_per_line) *
                                                 static_cast<std::size_t>(h));
        if (segment->address() == nullptr) return false;
        info_.shmid = segment->id();
        info_.shmaddr = segment->address();
        info_.readOnly = True;
        image->data = segment->address();
        attachRefused = false;
        const XErrorHandler previous = XSetErrorHandler(noteRefusal);
        const bool attached = XShmAttach(display_, &info_) != 0;
        XSync(display_, False);
        XSetErrorHandler(previous);
        // Attached by both (or refused): the segment can be marked for
        // removal now.
        segment->forget();
        if (!attached || attachRefused) return false;
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(image->data, w, h, 32, image->bytes_per_line, format_));
        if (!surface) {
            XShmDetach(display_, &info_);
            return false;
        }
        image_ = std::move(image);
        segment_ = std::move(segment);
        surface_ = std::move(surface);
        return true;
    }

    SDL_Surface& surface() override {
        const SDL_Point size = clientSize(window_);
        if (!image_ || image_->width != size.x || image_->height != size.y) {
            if (!make(size.x, size.y)) throw Error("cannot draw into the window: the X server will not share its pixels");
            return *surface_;
        }
        // Not drawn over while the server may still be reading them.
        if (sent_ != 0 && XLastKnownRequestProcessed(display_) < sent_) XSync(display_, False);
        sent_ = 0;
        return *surface_;
    }

    void present(const SDL_Rect* rects, int count) override {
        if (!image_) return;
        const SDL_Rect bounds{0, 0, image_->width, image_->height};
        clipped_.clear();
        for (int i = 0; i < count; ++i) {
            SDL_Rect inside{};
            if (SDL_IntersectRect(&rects[i], &bounds, &inside) == SDL_TRUE) clipped_.push_back(inside);
        }
        for (std::size_t i = 0; i < clipped_.size(); ++i) {
            const SDL_Rect& r = clipped_[i];
            // Only the last asks for the event that says they are all read:
            // the server takes a connection's requests in order.
            const Bool last = i + 1 == clipped_.size() ? True : False;
            XShmPutImage(display_, xwindow_, gc_, image_.get(), r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                         static_cast<unsigned>(r.h), last);
        }
        if (clipped_.empty()) return;
        sent_ = NextRequest(display_) - 1;
        XFlush(display_);
    }

    const char* name() const override { return "X11 shared memory, no round trip"; }

private:
    static int nativeByteOrder() {
        const Uint16 one = 1;
        return *reinterpret_cast<const Uint8*>(&one) == 1 ? LSBFirst : MSBFirst;
    }

    void drop() {
        surface_.reset();
        if (image_) {
            // The server lets go of the segment when it comes to this
            // request; the segment is freed once both have let go.
            XShmDetach(display_, &info_);
        }
        image_.reset();
        segment_.reset();
        sent_ = 0;
    }

    SDL_Window& window_;
    Display* display_;
    Window xwindow_;
    Visual* visual_;
    int depth_;
    Uint32 format_;
    GC gc_ = nullptr;
    XShmSegmentInfo info_{};
    std::unique_ptr<Segment> segment_;
    ImagePtr image_;
    SurfacePtr surface_;
    // The serial number of the last PutImage handed to the server, 0 when
    // it is known to be read.
    unsigned long sent_ = 0;
    std::vector<SDL_Rect> clipped_;
};

}  // namespace

std::unique_ptr<WindowPixels> x11ShmPixels(SDL_Window& window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(&window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = wm.info.x11.display;
    const Window xwindow = wm.info.x11.window;
    if (!onThisMachine(display) || XShmQueryExtension(display) != True) return nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0 || attributes.visual == nullptr ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)) {
        return nullptr;
    }
    const Visual& visual = *attributes.visual;
    const Uint32 format = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(visual.red_mask),
                                                     static_cast<Uint32>(visual.green_mask),
                                                     static_cast<Uint32>(visual.blue_mask), 0);
    if (format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    auto pixels = std::make_unique<X11ShmPixels>(window, display, xwindow, attributes.visual, attributes.depth, format);
    const SDL_Point size = clientSize(window);
    if (!pixels->make(size.x, size.y)) return nullptr;
    return pixels;
}

}  // namespace zk::ui
