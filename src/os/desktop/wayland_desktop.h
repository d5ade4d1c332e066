#pragma once
// The Wayland desktop, for the wallpaper: the compositor's outputs, by the names it gives them
// (wl_output version 4), and background surfaces on them through the layer-shell protocol
// (zwlr_layer_shell_v1, offered by wlroots-based compositors, KDE Plasma and others, not GNOME).
// Each surface is a window one player draws into with OpenGL through EGL on a wl_egl_window:
// anchored to every edge of its output, reaching them whatever panels keep (exclusive zone -1),
// never taking the keyboard, and letting every click through (an empty input region). Its size
// comes from the compositor's configure events. The implementation is wayland_desktop.cpp.
//
// Where EGL cannot be had on the compositor (or shared memory is asked for), each surface draws
// off-screen in a headless window's OpenGL context instead and shows its frames through
// shared-memory buffers (wl_shm); such a surface keeps the size it started with.
//
// Where the compositor offers viewporter (wp_viewporter), a surface takes frames smaller than
// itself (ScaleFramesUpFrom) and the compositor stretches them over it: with either presentation
// the player then writes only the smaller frame.
//
// Where there is no layer shell (GNOME), the surfaces can instead be plain windows (xdg_toplevel)
// of kPlainWindowAppId, one per output, titled with the output's name, sized to the output and
// taking no input, for a shell extension to show behind every other window. Outputs before
// wl_output version 4 are named by the xdg-output protocol where it is offered.
//
// The compositor paces the drawing: after each frame a surface asks for a frame callback, and it
// wants no new frame until that comes (a covered or switched-off output sends none). Where the
// compositor offers the foreign-toplevel protocol, the other clients' windows are followed too.

#include <poll.h>

#include <chrono>
#include <span>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "os/window/window.h"

namespace os::desktop {

// The layers of an output, bottom-most first; ordinary windows sit between Bottom and Top.
enum class WaylandLayer : std::uint8_t { Background, Bottom, Top, Overlay };

// What the background surfaces are to the compositor.
enum class WaylandRole : std::uint8_t { LayerSurface, PlainWindow };

// The app id of the plain windows, by which the shell extension knows them.
inline constexpr const char* kPlainWindowAppId = "org.lumoraplay.Background";

// How frames reach the compositor.
enum class WaylandPresentation : std::uint8_t { Egl, SharedMemory };

// Another client's toplevel window, as the compositor tells it (wayland_toplevels.h).
struct Toplevel {
    std::vector<std::string> outputs;  // the outputs it is shown on, by name
    bool fullScreen = false;
    bool maximised = false;
    bool minimised = false;
};

// What happened since the last poll.
struct WaylandEvents {
    bool outputsChanged = false;  // an output came or went
    bool toplevelsChanged = false;  // another client's window came, went or changed
    bool lost = false;            // the connection to the compositor broke: it went away
};

// One layer surface on one output, with its own OpenGL context (which may share objects with
// another surface's).
class LayerWindow : public window::Window {
public:
    virtual const std::string& Output() const = 0;
    // The compositor wants the next frame: its frame callback for the last one came (or none was
    // drawn yet).
    virtual bool WantsFrame() const = 0;
    // The compositor closed the surface (its output went away, or it dropped the surface).
    virtual bool Closed() const = 0;
};

class WaylandDesktop {
public:
    // Connects to the compositor WAYLAND_SOCKET or WAYLAND_DISPLAY names and checks that it offers
    // what the role needs (the layer-shell protocol, or xdg-shell for plain windows), and EGL
    // (unless shared memory is wanted) or else shared memory; null, saying why in one line, when
    // not.
    static std::unique_ptr<WaylandDesktop> Open(WaylandPresentation wanted, std::string& error,
                                                WaylandRole role = WaylandRole::LayerSurface);
    // The desktop outlives every window it made.
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    WaylandPresentation Presentation() const;
    // Whether the compositor scales frames smaller than their surface up (viewporter).
    bool ScalesFramesUp() const;
    WaylandRole Role() const;
    // Why EGL is not used though it was wanted; empty when it is used or was not wanted.
    const std::string& EglProblem() const;

    // The outputs' names in the order the compositor announced them.
    std::vector<std::string> Outputs() const;
    // A background surface on the named output (a plain window titled with its name, in that
    // role), configured, with a current OpenGL 3.3 core context (sharing objects with the context
    // of `shareWith`, another of this desktop's surfaces, when given); null, saying why, when the
    // output is gone, the compositor refuses the surface or the contexts cannot share. `layer` is
    // the layer surface's.
    std::unique_ptr<LayerWindow> CreateBackground(const std::string& output, WaylandLayer layer, const LayerWindow* shareWith,
                                                  std::string& error);

    // Whether the compositor tells the other clients' windows (the foreign-toplevel protocol).
    bool TellsToplevels() const;
    // The other clients' windows as of the last poll; none where the compositor does not tell them.
    std::vector<Toplevel> Toplevels() const;

    // Dispatches what the compositor sent: configures, frame callbacks, outputs.
    WaylandEvents Poll();
    // Sleeps until the compositor sends something, one of `alsoWatched` is readable (its revents
    // say which) or `timeout` passes.
    void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched = {});

private:
    struct State;
    explicit WaylandDesktop(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace os::desktop
