// The X11 desktop on Xlib, RandR and the shape extension.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "os/desktop/connection_wait.h"
#include "os/desktop/x_client_tracker.h"
#include "os/desktop/x_desktop.h"
#include "platform/text/shown_text.h"

namespace os::desktop {
namespace {

// Windows named by X errors on any of the program's connections since the last poll; a few are
// enough, as one is what ends the drawing.
std::mutex errorsMutex;
std::vector<XID> erroredResources;
constexpr std::size_t kErrorsKept = 64;

int RecordError(Display*, XErrorEvent* error) {
    const std::lock_guard lock(errorsMutex);
    if (erroredResources.size() < kErrorsKept) erroredResources.push_back(error->resourceid);
    return 0;
}

std::vector<XID> TakeErrors() {
    const std::lock_guard lock(errorsMutex);
    return std::exchange(erroredResources, {});
}

// Xlib ends the program when this returns, so it says why first.
int ConnectionBroken(Display*) {
    constexpr char kMessage[] = "lumoraplay: the connection to the X server was lost\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    _exit(1);
}

void InstallErrorHandlers() {
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(ConnectionBroken);
}

std::string AtomName(Display* display, Atom atom) {
    char* text = XGetAtomName(display, atom);
    if (text == nullptr) return {};
    std::string name(text);
    XFree(text);
    return name;
}

}  // namespace

struct XDesktop::State {
    Display* display = nullptr;
    Window root = 0;
    int randrEventBase = -1;  // -1 without RandR
    std::set<Window> watched;
    std::set<Window> destroyed;
    std::optional<XClientTracker> clients;

    ~State() {
        if (display != nullptr) XCloseDisplay(display);
    }

    Atom Intern(const char* name) const { return XInternAtom(display, name, False); }

    void SetAtoms(Window window, const char* property, const std::vector<const char*>& values) const {
        std::vector<Atom> atoms;
        for (const char* value : values) atoms.push_back(Intern(value));
        XChangeProperty(display, window, Intern(property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    }

    std::vector<std::string> OutputNames(const XRRMonitorInfo& monitor) const {
        std::vector<std::string> names;
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
        if (resources == nullptr) return names;
        for (int i = 0; i < monitor.noutput; ++i) {
            if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, monitor.outputs[i])) {
                names.emplace_back(output->name, static_cast<std::size_t>(output->nameLen));
                XRRFreeOutputInfo(output);
            }
        }
        XRRFreeScreenResources(resources);
        return names;
    }
};

XDesktop::XDesktop(std::unique_ptr<State> state) : state_(std::move(state)) {}
XDesktop::~XDesktop() = default;

std::unique_ptr<XDesktop> XDesktop::Open(std::string& error) {
    InstallErrorHandlers();
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(nullptr);
    if (state->display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        error = name == nullptr || *name == '\0' ? "no X display (DISPLAY is not set)"
                                                 : "cannot open the X display " + platform::ShownText(name);
        return nullptr;
    }
    state->root = DefaultRootWindow(state->display);
    int errorBase = 0;
    if (XRRQueryExtension(state->display, &state->randrEventBase, &errorBase)) {
        XRRSelectInput(state->display, state->root,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    } else {
        state->randrEventBase = -1;
    }
    // Monitors laid out by a client (RandR 1.5) change without a RandR event, but the root window
    // is reconfigured. The root's properties hold the window manager's client list.
    XSelectInput(state->display, state->root, StructureNotifyMask | PropertyChangeMask);
    state->clients.emplace(state->display, state->root);
    return std::unique_ptr<XDesktop>(new XDesktop(std::move(state)));
}

std::vector<Monitor> XDesktop::Monitors() const {
    std::vector<Monitor> monitors;
    int count = 0;
    XRRMonitorInfo* found =
        state_->randrEventBase >= 0 ? XRRGetMonitors(state_->display, state_->root, True, &count) : nullptr;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& info = found[i];
        if (info.width <= 0 || info.height <= 0) continue;
        monitors.push_back({AtomName(state_->display, info.name), state_->OutputNames(info),
                            {info.x, info.y, static_cast<std::uint32_t>(info.width), static_cast<std::uint32_t>(info.height)}});
    }
    if (found != nullptr) XRRFreeMonitors(found);
    if (monitors.empty()) {
        const int screen = DefaultScreen(state_->display);
        monitors.push_back({"screen", {}, {0, 0, static_cast<std::uint32_t>(DisplayWidth(state_->display, screen)),
                                           static_cast<std::uint32_t>(DisplayHeight(state_->display, screen))}});
    }
    return monitors;
}

Rectangle XDesktop::Desktop() const {
    const std::vector<Monitor> monitors = Monitors();
    int left = monitors.front().area.x;
    int top = monitors.front().area.y;
    int right = left;
    int bottom = top;
    for (const Monitor& monitor : monitors) {
        left = std::min(left, monitor.area.x);
        top = std::min(top, monitor.area.y);
        right = std::max(right, monitor.area.x + static_cast<int>(monitor.area.width));
        bottom = std::max(bottom, monitor.area.y + static_cast<int>(monitor.area.height));
    }
    return {left, top, static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top)};
}

NativeWindow XDesktop::Root() const { return state_->root; }

bool XDesktop::CheckDrawable(NativeWindow window, std::string& error) const {
    XSync(state_->display, False);
    TakeErrors();
    XWindowAttributes attributes{};
    const bool exists = window != 0 && window <= 0x1fffffffu &&
                        XGetWindowAttributes(state_->display, static_cast<Window>(window), &attributes) != 0;
    TakeErrors();
    if (!exists) {
        error = "there is no window " + std::to_string(window) + " on this display";
        return false;
    }
    if (attributes.c_class == InputOnly) {
        error = "window " + std::to_string(window) + " takes input only and cannot be drawn into";
        return false;
    }
    return true;
}

void XDesktop::MakeBackground(NativeWindow native) const {
    Display* display = state_->display;
    const auto window = static_cast<Window>(native);
    state_->SetAtoms(window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    state_->SetAtoms(window, "_NET_WM_STATE",
                     {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                      "_NET_WM_STATE_SKIP_PAGER"});
    const long everyWorkspace = 0xFFFFFFFF;
    XChangeProperty(display, window, state_->Intern("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&everyWorkspace), 1);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(display, window, &hints);
    // An empty input shape: clicks fall through to the desktop behind.
    int shapeEvents = 0;
    int shapeErrors = 0;
    if (XShapeQueryExtension(display, &shapeEvents, &shapeErrors)) {
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    XSync(display, False);
}

void XDesktop::MakeScreensaver(NativeWindow native) const {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(state_->display, static_cast<Window>(native), CWOverrideRedirect, &attributes);
    XSync(state_->display, False);
}

bool XDesktop::GrabInput(std::string& error) {
    Display* display = state_->display;
    // An invisible pointer: a cursor made of an empty one-pixel mask.
    const char nothing = 0;
    const Pixmap empty = XCreateBitmapFromData(display, state_->root, &nothing, 1, 1);
    XColor black{};
    const Cursor hidden = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int keyboard = GrabNotViewable;
    int pointer = GrabNotViewable;
    while (std::chrono::steady_clock::now() < deadline) {
        if (keyboard != GrabSuccess) {
            keyboard = XGrabKeyboard(display, state_->root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        }
        if (pointer != GrabSuccess) {
            pointer = XGrabPointer(display, state_->root, False, ButtonPressMask | PointerMotionMask, GrabModeAsync,
                                   GrabModeAsync, None, hidden, CurrentTime);
        }
        if (keyboard == GrabSuccess && pointer == GrabSuccess) break;
        poll(nullptr, 0, 50);
    }
    XFreeCursor(display, hidden);
    XSync(display, False);
    if (keyboard == GrabSuccess && pointer == GrabSuccess) return true;
    error = "another program holds the keyboard or the pointer";
    return false;
}

Point XDesktop::PointerPosition() const {
    Window root = 0;
    Window child = 0;
    Point position;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(state_->display, state_->root, &root, &child, &position.x, &position.y, &x, &y, &mask);
    return position;
}

void XDesktop::Watch(NativeWindow native) {
    const auto window = static_cast<Window>(native);
    XSelectInput(state_->display, window, VisibilityChangeMask | StructureNotifyMask);
    XSync(state_->display, False);
    state_->watched.insert(window);
}

void XDesktop::Unwatch(NativeWindow native) {
    const auto window = static_cast<Window>(native);
    if (state_->watched.erase(window) == 0) return;
    if (state_->destroyed.count(window) == 0) XSelectInput(state_->display, window, NoEventMask);
    XSync(state_->display, False);
}

const WindowManagerState& XDesktop::WindowManager() const { return state_->clients->State(); }

DesktopEvents XDesktop::Poll() {
    DesktopEvents events;
    const auto note = [&](std::vector<NativeWindow>& list, Window window) {
        if (state_->watched.count(window) != 0) list.push_back(window);
    };
    while (XPending(state_->display) > 0) {
        XEvent event{};
        XNextEvent(state_->display, &event);
        if (state_->clients->Take(event, state_->watched)) events.clientsChanged = true;
        if (state_->randrEventBase >= 0 && (event.type == state_->randrEventBase + RRScreenChangeNotify ||
                                            event.type == state_->randrEventBase + RRNotify)) {
            XRRUpdateConfiguration(&event);
            events.monitorsChanged = true;
        } else if (event.type == ConfigureNotify) {
            const XConfigureEvent& configure = event.xconfigure;
            if (configure.window == state_->root) events.monitorsChanged = true;
            if (state_->watched.count(configure.window) != 0 && configure.width > 0 && configure.height > 0) {
                events.resized.push_back({configure.window, static_cast<std::uint32_t>(configure.width),
                                          static_cast<std::uint32_t>(configure.height)});
            }
        } else if (event.type == KeyPress || event.type == ButtonPress) {
            events.pressed = true;
        } else if (event.type == MotionNotify) {
            events.pointer = Point{event.xmotion.x_root, event.xmotion.y_root};
        } else if (event.type == VisibilityNotify) {
            note(event.xvisibility.state == VisibilityFullyObscured ? events.hidden : events.shown,
                 event.xvisibility.window);
        } else if (event.type == UnmapNotify) {
            note(events.hidden, event.xunmap.window);
        } else if (event.type == DestroyNotify && state_->watched.count(event.xdestroywindow.window) != 0) {
            state_->destroyed.insert(event.xdestroywindow.window);
            events.lost = event.xdestroywindow.window;
        }
    }
    for (const XID resource : TakeErrors()) {
        if (state_->watched.count(resource) != 0) events.lost = resource;
    }
    return events;
}

void XDesktop::Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) const {
    if (XPending(state_->display) > 0) return;
    WaitForEither(ConnectionNumber(state_->display), timeout, alsoWatched);
}

std::optional<std::string> DaemonWindow() {
    const char* value = std::getenv("XSCREENSAVER_WINDOW");
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace os::desktop
