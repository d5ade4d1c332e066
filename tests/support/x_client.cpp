#include "support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <chrono>

#include "support/screen_poll.h"

namespace test_support {

using namespace std::chrono_literals;

namespace {

// Requests fail with a status rather than ending the test program.
int errorCount = 0;

int CountError(Display*, XErrorEvent*) {
    ++errorCount;
    return 0;
}

}  // namespace

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) { XSetErrorHandler(CountError); }

XClient::~XClient() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

bool XClient::SetMonitor(const std::string& name, int x, int y, int width, int height, bool takeOutput) {
    if (display_ == nullptr) return false;
    const Window root = DefaultRootWindow(display_);
    // A monitor that shows an output cannot be changed in place: it goes first.
    XRRDeleteMonitor(display_, root, XInternAtom(display_, name.c_str(), False));
    XSync(display_, False);
    const int errorsBefore = errorCount;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
    const bool withOutput = takeOutput && resources != nullptr && resources->noutput > 0;
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, withOutput ? 1 : 0);
    monitor->name = XInternAtom(display_, name.c_str(), False);
    monitor->x = x;
    monitor->y = y;
    monitor->width = width;
    monitor->height = height;
    monitor->mwidth = width / 4;  // millimetres: any size will do
    monitor->mheight = height / 4;
    if (withOutput) monitor->outputs[0] = resources->outputs[0];
    XRRSetMonitor(display_, root, monitor);
    XFree(monitor);
    if (resources != nullptr) XRRFreeScreenResources(resources);
    XSync(display_, False);
    return errorCount == errorsBefore;
}

bool XClient::DeleteMonitor(const std::string& name) {
    if (display_ == nullptr) return false;
    const int errorsBefore = errorCount;
    XRRDeleteMonitor(display_, DefaultRootWindow(display_), XInternAtom(display_, name.c_str(), False));
    XSync(display_, False);
    return errorCount == errorsBefore;
}

std::uint64_t XClient::CreateWindow(int x, int y, int width, int height, bool fullscreen) {
    if (display_ == nullptr) return 0;
    const int screen = DefaultScreen(display_);
    const Window window = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, BlackPixel(display_, screen),
                                              BlackPixel(display_, screen));
    XStoreName(display_, window, "test window");
    // Placed where it asks to be, not where the window manager would choose.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display_, window, &hints);
    if (fullscreen) {
        const Atom state = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&state), 1);
    }
    MapUntilViewable(window);
    return window;
}

// A window manager that is still starting can lose a map request (openbox does): the request is
// made again every half second until the window shows, for up to ten seconds.
void XClient::MapUntilViewable(unsigned long window) {
    const auto viewable = [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
    };
    PollUntilTrue(
        [&] {
            XMapWindow(display_, window);
            XSync(display_, False);
            return PollUntilTrue(viewable, {.deadline = 500ms, .interval = 50ms});
        },
        {.deadline = 10s, .interval = 0ms});
}

void XClient::ResizeWindow(std::uint64_t window, int width, int height) {
    if (display_ == nullptr) return;
    XResizeWindow(display_, static_cast<Window>(window), static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

bool XClient::SetWindowState(std::uint64_t window, WindowState state, bool on) {
    if (display_ == nullptr) return false;
    const bool full = state == WindowState::FullScreen;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // add or remove
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, full ? "_NET_WM_STATE_FULLSCREEN" : "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = full ? 0 : static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // from an application
    const int errorsBefore = errorCount;
    const Status sent = XSendEvent(display_, DefaultRootWindow(display_), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
    return sent != 0 && errorCount == errorsBefore;
}

void XClient::DestroyWindow(std::uint64_t window) {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, static_cast<Window>(window));
    XSync(display_, False);
}

bool XClient::AskToClose(std::uint64_t window) {
    if (display_ == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const int errorsBefore = errorCount;
    const Status sent = XSendEvent(display_, static_cast<Window>(window), False, NoEventMask, &event);
    XSync(display_, False);
    return sent != 0 && errorCount == errorsBefore;
}

}  // namespace test_support
