#include "os/window/x_render_upscaler.h"

#include "os/window/framebuffer_read.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace os::window {
namespace {

// Set by the error handler while a shared-memory attach is tried.
bool attachFailed = false;

int NoteAttachFailure(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// The frame's pixels as the reader gives them (blue, green, red, unused in memory) are a depth-24
// image of 32-bit pixels in the server's byte order only where that order is least significant
// byte first.
bool TakesReaderPixels(Display* display, const XVisualInfo& visual) {
    return ImageByteOrder(display) == LSBFirst && visual.red_mask == 0xff0000 && visual.green_mask == 0xff00 &&
           visual.blue_mask == 0xff;
}

class XRenderUpscaler final : public FrameUpscaler {
public:
    XRenderUpscaler(Display* display, ::Window window, Visual* visual, Picture windowPicture)
        : display_(display), window_(window), visual_(visual), windowPicture_(windowPicture),
          sharedMemory_(XShmQueryExtension(display) == True) {}

    ~XRenderUpscaler() override {
        ReleaseFrame();
        XRenderFreePicture(display_, windowPicture_);
        XFlush(display_);
    }

    XRenderUpscaler(const XRenderUpscaler&) = delete;
    XRenderUpscaler& operator=(const XRenderUpscaler&) = delete;

    bool SetFrameSize(std::uint32_t width, std::uint32_t height) override {
        if (image_ != nullptr && width == width_ && height == height_) return true;
        ReleaseFrame();
        width_ = width;
        height_ = height;
        if (MakeImage() && MakePicture()) return true;
        ReleaseFrame();
        return false;
    }

    void Show(std::uint32_t width, std::uint32_t height) override {
        if (image_ == nullptr || width == 0 || height == 0) return;
        // The server is done with the last frame's shared image before it is written again.
        XSync(display_, False);
        ReadDefaultFramebuffer(reinterpret_cast<std::uint8_t*>(image_->data), width_, height_,
                               static_cast<std::size_t>(image_->bytes_per_line));
        PutImage();
        // Maps each window pixel to the frame's (both measured from pixel edges).
        XTransform scale{{{XDoubleToFixed(static_cast<double>(width_) / width), 0, 0},
                          {0, XDoubleToFixed(static_cast<double>(height_) / height), 0},
                          {0, 0, XDoubleToFixed(1)}}};
        XRenderSetPictureTransform(display_, framePicture_, &scale);
        XRenderComposite(display_, PictOpSrc, framePicture_, None, windowPicture_, 0, 0, 0, 0, 0, 0, width, height);
        XFlush(display_);
    }

private:
    // The frame's image: in shared memory where the server attaches it, else in our own.
    bool MakeImage() {
        if (sharedMemory_ && MakeSharedImage()) return true;
        ReleaseImage();
        sharedMemory_ = false;
        char* pixels = static_cast<char*>(std::malloc(static_cast<std::size_t>(width_) * height_ * 4));
        if (pixels == nullptr) return false;
        image_ = XCreateImage(display_, visual_, 24, ZPixmap, 0, pixels, width_, height_, 32, 0);
        if (image_ == nullptr) std::free(pixels);
        return image_ != nullptr && image_->bits_per_pixel == 32;
    }

    bool MakeSharedImage() {
        image_ = XShmCreateImage(display_, visual_, 24, ZPixmap, nullptr, &segment_, width_, height_);
        if (image_ == nullptr || image_->bits_per_pixel != 32) return false;
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
        if (segment_.shmid < 0) return false;
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        // Marked for removal at once: it goes when both sides have let go of it.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
            segment_.shmaddr = image_->data = nullptr;
            return false;
        }
        segment_.readOnly = True;
        attachFailed = false;
        XSync(display_, False);
        XErrorHandler before = XSetErrorHandler(NoteAttachFailure);
        const bool attached = XShmAttach(display_, &segment_) == True;
        XSync(display_, False);
        XSetErrorHandler(before);
        segmentAttached_ = attached && !attachFailed;
        return segmentAttached_;
    }

    // The frame's pixmap and its picture, which samples the frame bilinearly and repeats its
    // edge pixels past its sides.
    bool MakePicture() {
        pixmap_ = XCreatePixmap(display_, window_, width_, height_, 24);
        gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
        XRenderPictureAttributes attributes{};
        attributes.repeat = RepeatPad;
        XRenderPictFormat* format = XRenderFindStandardFormat(display_, PictStandardRGB24);
        if (format == nullptr) return false;
        framePicture_ = XRenderCreatePicture(display_, pixmap_, format, CPRepeat, &attributes);
        if (framePicture_ == None) return false;
        XRenderSetPictureFilter(display_, framePicture_, FilterBilinear, nullptr, 0);
        return true;
    }

    void PutImage() {
        if (sharedMemory_) {
            XShmPutImage(display_, pixmap_, gc_, image_, 0, 0, 0, 0, width_, height_, False);
        } else {
            XPutImage(display_, pixmap_, gc_, image_, 0, 0, 0, 0, width_, height_);
        }
    }

    void ReleaseImage() {
        if (segmentAttached_) XShmDetach(display_, &segment_);
        segmentAttached_ = false;
        if (segment_.shmaddr != nullptr) {
            XSync(display_, False);
            shmdt(segment_.shmaddr);
            image_->data = nullptr;  // not XDestroyImage's to free
        }
        segment_ = {};
        if (image_ != nullptr) XDestroyImage(image_);
        image_ = nullptr;
    }

    void ReleaseFrame() {
        if (framePicture_ != None) XRenderFreePicture(display_, framePicture_);
        if (gc_ != nullptr) XFreeGC(display_, gc_);
        if (pixmap_ != None) XFreePixmap(display_, pixmap_);
        framePicture_ = None;
        gc_ = nullptr;
        pixmap_ = None;
        ReleaseImage();
    }

    Display* display_;
    ::Window window_;
    Visual* visual_;  // a depth-24 true-colour visual whose pixels the reader's match
    Picture windowPicture_;
    bool sharedMemory_;  // offered by the server, and attachable so far
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool segmentAttached_ = false;
    Pixmap pixmap_ = None;
    GC gc_ = nullptr;
    Picture framePicture_ = None;
};

}  // namespace

std::unique_ptr<FrameUpscaler> MakeXRenderUpscaler(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    const ::Window xWindow = info.info.x11.window;
    int eventBase = 0;
    int errorBase = 0;
    XWindowAttributes attributes{};
    XVisualInfo visual{};
    if (XRenderQueryExtension(display, &eventBase, &errorBase) != True || XGetWindowAttributes(display, xWindow, &attributes) == 0 ||
        XMatchVisualInfo(display, XScreenNumberOfScreen(attributes.screen), 24, TrueColor, &visual) == 0 ||
        !TakesReaderPixels(display, visual)) {
        return nullptr;
    }
    XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
    if (format == nullptr) return nullptr;
    const Picture picture = XRenderCreatePicture(display, xWindow, format, 0, nullptr);
    if (picture == None) return nullptr;
    return std::make_unique<XRenderUpscaler>(display, xWindow, visual.visual, picture);
}

}  // namespace os::window
