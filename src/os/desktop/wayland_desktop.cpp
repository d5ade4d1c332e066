// The Wayland desktop on libwayland-client, the layer-shell protocol's generated code, and EGL.

#include "os/desktop/wayland_desktop.h"

// wayland-egl.h first: it makes EGL's native types Wayland's (rather than Xlib's, with its macros).
#include <wayland-client.h>
#include <wayland-egl.h>

// EGL and OpenGL through libepoxy, as the graphics device loads them.
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "os/desktop/connection_wait.h"
#include "os/desktop/wayland_toplevels.h"
#include "os/window/framebuffer_read.h"
#include "platform/text/shown_text.h"
#include "viewporter-client.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace os::desktop {
namespace {

constexpr std::uint32_t kOutputVersion = 4;  // the first with the output's name
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kLayerShellVersion = 1;
constexpr std::uint32_t kOutputNamesVersion = 2;  // the first with the output's name
constexpr std::uint32_t kWindowManagerVersion = 1;
constexpr const char* kNamespace = "wallpaper";  // what the surfaces are for, as the compositor sees
constexpr std::uint32_t kLargestSide = 16384;     // pixels; what the device accepts

struct Output {
    std::uint32_t global = 0;  // the registry's name for it
    wl_output* proxy = nullptr;
    std::string name;
    std::uint32_t modeWidth = 0;  // the current mode, pixels
    std::uint32_t modeHeight = 0;
    std::int32_t scale = 1;
    zxdg_output_v1* names = nullptr;  // where the output is named by xdg-output
    bool nameAwaited = false;  // its xdg-output name has not come yet
    bool wlDone = false;   // wl_output's properties have arrived
    bool done = false;     // every property has arrived
    bool reported = false; // a poll has said it came
    bool removed = false;  // the compositor withdrew it
};

void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
                const char*, std::int32_t) {}

void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    auto* output = static_cast<Output*>(data);
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0 || width <= 0 || height <= 0) return;
    output->modeWidth = static_cast<std::uint32_t>(width);
    output->modeHeight = static_cast<std::uint32_t>(height);
}

void OnScale(void* data, wl_output*, std::int32_t scale) { static_cast<Output*>(data)->scale = std::max(scale, 1); }
void OnName(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; }
void OnDescription(void*, wl_output*, const char*) {}

void OnDone(void* data, wl_output*) {
    auto* output = static_cast<Output*>(data);
    output->wlDone = true;
    output->done = !output->nameAwaited;
}

// xdg-output, for the name of an output that wl_output (before version 4) does not tell.
void OnLogicalPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void OnLogicalSize(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void OnNamesDescription(void*, zxdg_output_v1*, const char*) {}
// Its properties are all in (before version 3, which leaves that to wl_output's done).
void OnNamesDone(void* data, zxdg_output_v1*) {
    auto* output = static_cast<Output*>(data);
    output->nameAwaited = false;
    output->done = output->wlDone;
}
void OnXdgName(void* data, zxdg_output_v1* names, const char* name) {
    static_cast<Output*>(data)->name = name;
    OnNamesDone(data, names);
}
constexpr zxdg_output_v1_listener kNamesListener{OnLogicalPosition, OnLogicalSize, OnNamesDone, OnXdgName, OnNamesDescription};

// The window manager checks that a plain window's client is alive.
constexpr xdg_wm_base_listener kWindowManagerListener{
        [](void*, xdg_wm_base* manager, std::uint32_t serial) { xdg_wm_base_pong(manager, serial); }};

std::string EglErrorText() {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return code;
}

}  // namespace

struct WaylandDesktop::State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* windowManager = nullptr;
    zxdg_output_manager_v1* outputNames = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;  // none where the compositor cannot scale buffers
    std::vector<std::unique_ptr<Output>> outputs;
    std::unique_ptr<WaylandToplevels> toplevels;  // none where the compositor does not tell them
    bool outputsChanged = false;
    bool lost = false;
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    WaylandPresentation presentation = WaylandPresentation::Egl;
    WaylandRole role = WaylandRole::LayerSurface;
    std::string eglProblem;  // why EGL is not used though it was wanted

    ~State() {
        if (egl != EGL_NO_DISPLAY) eglTerminate(egl);
        toplevels.reset();
        for (const auto& output : outputs) ReleaseOutput(*output);
        if (layerShell != nullptr) zwlr_layer_shell_v1_destroy(layerShell);
        if (viewporter != nullptr) wp_viewporter_destroy(viewporter);
        if (windowManager != nullptr) xdg_wm_base_destroy(windowManager);
        if (outputNames != nullptr) zxdg_output_manager_v1_destroy(outputNames);
        if (shm != nullptr) wl_shm_destroy(shm);
        if (compositor != nullptr) wl_compositor_destroy(compositor);
        if (registry != nullptr) wl_registry_destroy(registry);
        if (display != nullptr) wl_display_disconnect(display);
    }

    static void ReleaseOutput(Output& output) {
        if (output.names != nullptr) zxdg_output_v1_destroy(output.names);
        output.names = nullptr;
        if (output.proxy == nullptr) return;
        if (wl_output_get_version(output.proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(output.proxy);
        } else {
            wl_output_destroy(output.proxy);
        }
        output.proxy = nullptr;
    }

    static constexpr wl_output_listener kOutputListener{OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

    // An output that wl_output does not name waits for its xdg-output name, where that is offered.
    void AskName(Output& output) const {
        if (outputNames == nullptr || output.names != nullptr) return;
        if (zxdg_output_manager_v1_get_version(outputNames) < ZXDG_OUTPUT_V1_NAME_SINCE_VERSION) return;
        if (wl_output_get_version(output.proxy) >= WL_OUTPUT_NAME_SINCE_VERSION) return;
        output.names = zxdg_output_manager_v1_get_xdg_output(outputNames, output.proxy);
        zxdg_output_v1_add_listener(output.names, &kNamesListener, &output);
        output.nameAwaited = true;
        output.done = false;
    }

    void AddGlobal(std::uint32_t name, const char* interface, std::uint32_t version) {
        const std::string_view kind(interface);
        if (kind == wl_compositor_interface.name) {
            compositor = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, kCompositorVersion)));
        } else if (kind == zwlr_layer_shell_v1_interface.name) {
            layerShell = static_cast<zwlr_layer_shell_v1*>(
                wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, kLayerShellVersion));
        } else if (kind == zwlr_foreign_toplevel_manager_v1_interface.name && !toplevels) {
            toplevels = std::make_unique<WaylandToplevels>(registry, name, version, [this](wl_output* proxy) { return OutputName(proxy); });
        } else if (kind == wp_viewporter_interface.name) {
            viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
        } else if (kind == xdg_wm_base_interface.name) {
            windowManager = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, kWindowManagerVersion));
            xdg_wm_base_add_listener(windowManager, &kWindowManagerListener, nullptr);
        } else if (kind == zxdg_output_manager_v1_interface.name) {
            outputNames = static_cast<zxdg_output_manager_v1*>(
                wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, kOutputNamesVersion)));
            for (const auto& output : outputs) AskName(*output);
        } else if (kind == wl_shm_interface.name) {
            shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (kind == wl_output_interface.name) {
            auto output = std::make_unique<Output>();
            output->global = name;
            // Outputs before version 4 tell no name: they are known by the registry's.
            output->name = "output-" + std::to_string(name);
            output->proxy = static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min(version, kOutputVersion)));
            wl_output_add_listener(output->proxy, &kOutputListener, output.get());
            AskName(*output);
            outputs.push_back(std::move(output));
        }
    }

    void RemoveGlobal(std::uint32_t name) {
        for (const auto& output : outputs) {
            if (output->global != name) continue;
            output->removed = true;
            outputsChanged = true;
        }
    }

    static const wl_registry_listener kRegistryListener;

    std::string OutputName(const wl_output* proxy) const {
        for (const auto& output : outputs) {
            if (output->proxy == proxy && output->done && !output->removed) return output->name;
        }
        return {};
    }

    Output* FindOutput(const std::string& name) {
        for (const auto& output : outputs) {
            if (output->done && !output->removed && output->name == name) return output.get();
        }
        return nullptr;
    }

    // Reads what the compositor sent, waiting up to `timeout` for it; notes a broken connection.
    void Read(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched = {}) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                lost = true;
                return;
            }
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            lost = true;
            return;
        }
        if (WaitForEither(wl_display_get_fd(display), timeout, alsoWatched)) {
            if (wl_display_read_events(display) < 0) lost = true;
        } else {
            wl_display_cancel_read(display);
        }
    }

    bool Roundtrip() {
        if (!lost && wl_display_roundtrip(display) < 0) lost = true;
        return !lost;
    }

    // EGL on the compositor, for desktop OpenGL, with colour and no alpha: the surfaces are
    // opaque.
    bool StartEgl(std::string& error) {
        // EGL 1.0's entry point: EGL recognises a Wayland display by its interface.
        egl = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display));
        if (egl == EGL_NO_DISPLAY || eglInitialize(egl, nullptr, nullptr) != EGL_TRUE) {
            egl = EGL_NO_DISPLAY;
            error = "EGL cannot be had on this Wayland compositor (" + EglErrorText() + ")";
            return false;
        }
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 0, EGL_NONE};
        EGLint count = 0;
        if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE || eglChooseConfig(egl, attributes, &config, 1, &count) != EGL_TRUE ||
            count == 0) {
            error = "EGL on this Wayland compositor has no OpenGL configuration for windows";
            eglTerminate(egl);
            egl = EGL_NO_DISPLAY;
            return false;
        }
        return true;
    }
};

const wl_registry_listener WaylandDesktop::State::kRegistryListener{
        [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
            static_cast<State*>(data)->AddGlobal(name, interface, version);
        },
        [](void* data, wl_registry*, std::uint32_t name) { static_cast<State*>(data)->RemoveGlobal(name); }};

namespace {

constexpr std::uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

std::uint32_t ProtocolLayer(WaylandLayer layer) {
    switch (layer) {
        case WaylandLayer::Background: return ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND;
        case WaylandLayer::Bottom: return ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM;
        case WaylandLayer::Top: return ZWLR_LAYER_SHELL_V1_LAYER_TOP;
        case WaylandLayer::Overlay: return ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;
    }
    return ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND;
}

struct Size {
    std::uint32_t width = 0;  // pixels
    std::uint32_t height = 0;
    bool operator==(const Size&) const = default;
};

// The background surface, in its role (a layer surface or a plain window), and what the compositor
// said about it. Its listeners write here only; the window acts on it when pumped.
struct SurfaceState {
    std::string output;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    wp_viewport* viewport = nullptr;  // how the compositor scales frames up; none without viewporter
    xdg_surface* windowSurface = nullptr;  // a plain window's
    xdg_toplevel* toplevel = nullptr;
    wl_callback* frameCallback = nullptr;
    std::optional<std::uint32_t> unansweredSerial;  // a configure not acknowledged yet
    Size configured;      // the last configure's size; 0 on an axis leaves it to us
    Size fallback;        // the output's size, for an axis the compositor leaves to us
    bool configuredOnce = false;
    bool closed = false;
    bool wantsFrame = true;

    // The size to draw at: the compositor's, or the output's on an axis it leaves to us.
    Size Chosen() const {
        return {std::min(configured.width != 0 ? configured.width : fallback.width, kLargestSide),
                std::min(configured.height != 0 ? configured.height : fallback.height, kLargestSide)};
    }

    // Answers the last configure, in the surface's role.
    void Acknowledge() {
        if (!unansweredSerial) return;
        if (layerSurface != nullptr) zwlr_layer_surface_v1_ack_configure(layerSurface, *unansweredSerial);
        if (windowSurface != nullptr) xdg_surface_ack_configure(windowSurface, *unansweredSerial);
        unansweredSerial.reset();
    }

    static const zwlr_layer_surface_v1_listener kLayerListener;
    static const xdg_surface_listener kWindowSurfaceListener;
    static const xdg_toplevel_listener kToplevelListener;

    static const wl_callback_listener kFrameListener;

    ~SurfaceState() {
        if (frameCallback != nullptr) wl_callback_destroy(frameCallback);
        if (viewport != nullptr) wp_viewport_destroy(viewport);
        if (layerSurface != nullptr) zwlr_layer_surface_v1_destroy(layerSurface);
        if (toplevel != nullptr) xdg_toplevel_destroy(toplevel);
        if (windowSurface != nullptr) xdg_surface_destroy(windowSurface);
        if (surface != nullptr) wl_surface_destroy(surface);
    }
};

const zwlr_layer_surface_v1_listener SurfaceState::kLayerListener{
        [](void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
            auto* state = static_cast<SurfaceState*>(data);
            state->unansweredSerial = serial;
            state->configured = {width, height};
            state->configuredOnce = true;
        },
        [](void* data, zwlr_layer_surface_v1*) { static_cast<SurfaceState*>(data)->closed = true; }};

// A plain window's size comes with its toplevel's configure, which its surface's then completes.
const xdg_surface_listener SurfaceState::kWindowSurfaceListener{[](void* data, xdg_surface*, std::uint32_t serial) {
        auto* state = static_cast<SurfaceState*>(data);
        state->unansweredSerial = serial;
        state->configuredOnce = true;
    }};

const xdg_toplevel_listener SurfaceState::kToplevelListener{
        [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
            static_cast<SurfaceState*>(data)->configured = {static_cast<std::uint32_t>(std::max(width, 0)),
                                                            static_cast<std::uint32_t>(std::max(height, 0))};
        },
        [](void* data, xdg_toplevel*) { static_cast<SurfaceState*>(data)->closed = true; },
        nullptr, nullptr};  // bounds and capabilities: not sent to a version-1 window manager

const wl_callback_listener SurfaceState::kFrameListener{[](void* data, wl_callback* callback, std::uint32_t) {
        auto* state = static_cast<SurfaceState*>(data);
        wl_callback_destroy(callback);
        state->frameCallback = nullptr;
        state->wantsFrame = true;
    }};

// What every layer window does alike: the surface's configure events, frame callbacks and
// closing; drawing and presenting are its kind's.
class LayerWindowBase : public LayerWindow {
public:
    LayerWindowBase(wl_display* display, std::unique_ptr<SurfaceState> state)
        : display_(display), state_(std::move(state)), size_(state_->Chosen()), frame_(size_) {}

    const std::string& Output() const override { return state_->output; }
    bool WantsFrame() const override { return state_->wantsFrame && !state_->closed; }
    bool Closed() const override { return state_->closed; }

    // Answers the compositor's configure events; a new size the window can take is reported as
    // a resize.
    window::WindowEvents PumpEvents() override {
        window::WindowEvents events;
        window::TakeAppEvents(events);
        if (!state_->unansweredSerial) return events;
        state_->Acknowledge();
        const Size chosen = state_->Chosen();
        if (chosen == size_ || chosen.width == 0 || chosen.height == 0 || !Resize(chosen)) return events;
        size_ = chosen;
        frame_ = size_;
        ScaleToSurface(false);
        events.resized = true;
        events.width = size_.width;
        events.height = size_.height;
        return events;
    }

    // Shown by its first frame.
    void Show() override {}
    void SetFullscreen(bool) override {}
    bool Fullscreen() const override { return false; }
    bool Headless() const override { return false; }
    // The compositor decides the place and the size.
    void Place(int, int, std::uint32_t, std::uint32_t) override {}
    std::uint32_t DrawableWidth() const override { return size_.width; }
    std::uint32_t DrawableHeight() const override { return size_.height; }
    std::uint32_t FrameWidth() const override { return frame_.width; }
    std::uint32_t FrameHeight() const override { return frame_.height; }

    // Smaller frames are shown through the surface's viewport, whose destination is the
    // surface's whole size: the compositor scales them up.
    bool ScaleFramesUpFrom(std::uint32_t width, std::uint32_t height) override {
        const Size frame{width, height};
        const bool whole = frame == size_;
        if (width == 0 || height == 0 || width > size_.width || height > size_.height) return false;
        if (!whole && state_->viewport == nullptr) return false;
        if (frame == frame_) return true;
        if (!TakeFrameSize(frame)) return false;
        frame_ = frame;
        ScaleToSurface(!whole);
        return true;
    }

protected:
    // Takes the new size; false keeps the old one.
    virtual bool Resize(Size size) = 0;
    // Gives the frames shown from the next swap this size; false keeps the old one.
    virtual bool TakeFrameSize(Size frame) = 0;

    // Stretches each frame over the surface's size, or shows it pixel for pixel; the next commit
    // carries it.
    void ScaleToSurface(bool scaled) {
        if (state_->viewport == nullptr) return;
        if (scaled) {
            wp_viewport_set_destination(state_->viewport, static_cast<std::int32_t>(size_.width), static_cast<std::int32_t>(size_.height));
        } else {
            wp_viewport_set_destination(state_->viewport, -1, -1);
        }
    }

    // Asks for the frame callback that says when the compositor wants the next frame; the
    // commit that follows carries the request.
    void AskForNextFrame() {
        if (state_->frameCallback == nullptr) {
            state_->frameCallback = wl_surface_frame(state_->surface);
            wl_callback_add_listener(state_->frameCallback, &SurfaceState::kFrameListener, state_.get());
        }
        state_->wantsFrame = false;
    }

    wl_display* display_;
    std::unique_ptr<SurfaceState> state_;
    Size size_;   // the surface's, as the compositor configured it
    Size frame_;  // the frames' own: the surface's, or less where the compositor scales them up
};

// Drawn with OpenGL through EGL on a wl_egl_window.
class EglLayerWindow final : public LayerWindowBase {
public:
    EglLayerWindow(wl_display* display, EGLDisplay egl, std::unique_ptr<SurfaceState> state)
        : LayerWindowBase(display, std::move(state)), egl_(egl) {}

    ~EglLayerWindow() override {
        if (context_ != EGL_NO_CONTEXT) {
            eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(egl_, context_);
        }
        if (eglSurface_ != EGL_NO_SURFACE) eglDestroySurface(egl_, eglSurface_);
        if (window_ != nullptr) wl_egl_window_destroy(window_);
        state_.reset();
        wl_display_flush(display_);
    }

    EglLayerWindow(const EglLayerWindow&) = delete;
    EglLayerWindow& operator=(const EglLayerWindow&) = delete;

    // The EGL window, its surface and a current OpenGL 3.3 core context that presents without
    // waiting for the compositor (the frame callbacks pace us instead).
    bool Start(EGLConfig config, EGLContext shareWith, std::string& error) {
        config_ = config;
        window_ = wl_egl_window_create(state_->surface, static_cast<int>(size_.width), static_cast<int>(size_.height));
        if (window_ != nullptr) eglSurface_ = eglCreateWindowSurface(egl_, config, reinterpret_cast<EGLNativeWindowType>(window_), nullptr);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        if (eglSurface_ != EGL_NO_SURFACE) context_ = eglCreateContext(egl_, config, shareWith, attributes);
        if (context_ == EGL_NO_CONTEXT || eglMakeCurrent(egl_, eglSurface_, eglSurface_, context_) != EGL_TRUE) {
            error = "cannot draw with OpenGL through EGL on the surface on output " + platform::ShownText(state_->output) + " (" + EglErrorText() + ")";
            return false;
        }
        eglSwapInterval(egl_, 0);
        return true;
    }

    void MakeCurrent() override { eglMakeCurrent(egl_, eglSurface_, eglSurface_, context_); }
    EGLContext Context() const { return context_; }

    void SwapBuffers() override {
        AskForNextFrame();
        eglSwapBuffers(egl_, eglSurface_);
        wl_display_flush(display_);
        swapped_ = true;
    }

private:
    bool Resize(Size size) override { return TakeFrameSize(size); }

    // EGL takes a new size at the first drawing after a swap. Before the first swap the surface
    // still holds the buffer it took when first made current: while current, it is made again.
    bool TakeFrameSize(Size frame) override {
        wl_egl_window_resize(window_, static_cast<int>(frame.width), static_cast<int>(frame.height), 0, 0);
        if (!swapped_ && eglGetCurrentContext() == context_) RemakeSurface();
        return true;
    }

    void RemakeSurface() {
        eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(egl_, eglSurface_);
        eglSurface_ = eglCreateWindowSurface(egl_, config_, reinterpret_cast<EGLNativeWindowType>(window_), nullptr);
        MakeCurrent();
        eglSwapInterval(egl_, 0);
    }

    EGLDisplay egl_;
    EGLConfig config_ = nullptr;
    wl_egl_window* window_ = nullptr;
    EGLSurface eglSurface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool swapped_ = false;  // a frame has been shown
};

// One frame's pixels in memory shared with the compositor (XRGB8888), busy from its attach until
// the compositor releases it.
struct SharedBuffer {
    wl_buffer* buffer = nullptr;
    std::uint8_t* pixels = nullptr;
    bool busy = false;

    static const wl_buffer_listener kReleaseListener;
};

const wl_buffer_listener SharedBuffer::kReleaseListener{
        [](void* data, wl_buffer*) { static_cast<SharedBuffer*>(data)->busy = false; }};

// Drawn off-screen by the headless window's OpenGL context and shown through shared-memory
// buffers, for compositors where EGL cannot be had. The off-screen window keeps the size the
// surface started with.
class SharedMemoryLayerWindow final : public LayerWindowBase {
public:
    static constexpr int kBufferCount = 2;

    SharedMemoryLayerWindow(wl_display* display, std::unique_ptr<SurfaceState> state)
        : LayerWindowBase(display, std::move(state)) {}

    ~SharedMemoryLayerWindow() override {
        offscreen_.reset();
        ReleaseBuffers();
        state_.reset();
        wl_display_flush(display_);
    }

    SharedMemoryLayerWindow(const SharedMemoryLayerWindow&) = delete;
    SharedMemoryLayerWindow& operator=(const SharedMemoryLayerWindow&) = delete;

    // The headless window with its current OpenGL context, and the shared buffers.
    bool Start(wl_shm* shm, const window::Window* shareWith, std::string& error) {
        shm_ = shm;
        offscreen_ = window::Window::Create(
                {.title = "wallpaper", .width = size_.width, .height = size_.height, .headless = true, .shareWith = shareWith}, error);
        if (!offscreen_) return false;
        if (!MapBuffers()) {
            const int failure = errno;
            error = "cannot share memory with the Wayland compositor for output " + platform::ShownText(state_->output) + ": " +
                    std::strerror(failure);
            return false;
        }
        return true;
    }

    void MakeCurrent() override { offscreen_->MakeCurrent(); }
    const window::Window* Offscreen() const { return offscreen_.get(); }

    // Copies the frame into a free buffer and shows it; with none free (the compositor holds
    // every one) the frame is dropped.
    void SwapBuffers() override {
        const auto free = std::find_if(buffers_.begin(), buffers_.end(),
                                       [](const SharedBuffer& buffer) { return buffer.buffer != nullptr && !buffer.busy; });
        if (free != buffers_.end()) {
            ReadFrame(free->pixels);
            free->busy = true;
            wl_surface_attach(state_->surface, free->buffer, 0, 0);
            wl_surface_damage(state_->surface, 0, 0, static_cast<std::int32_t>(size_.width), static_cast<std::int32_t>(size_.height));
            AskForNextFrame();
            wl_surface_commit(state_->surface);
            wl_display_flush(display_);
        }
        offscreen_->SwapBuffers();
    }

private:
    bool Resize(Size) override { return false; }

    // New buffers of the frame's size (the old size's again where they cannot be had); the
    // compositor keeps what it shows of the old ones.
    bool TakeFrameSize(Size frame) override {
        const Size before = frame_;
        ReleaseBuffers();
        frame_ = frame;
        if (MapBuffers()) return true;
        frame_ = before;
        MapBuffers();
        return false;
    }

    std::size_t Stride() const { return static_cast<std::size_t>(frame_.width) * 4; }

    void ReleaseBuffers() {
        for (SharedBuffer& buffer : buffers_) {
            if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
            buffer = {};
        }
        if (memory_ != nullptr) munmap(memory_, memorySize_);
        memory_ = nullptr;
        memorySize_ = 0;
    }

    bool MapBuffers() {
        const std::size_t frameSize = Stride() * frame_.height;
        // The compositor's pools and offsets are 32-bit.
        if (frameSize * kBufferCount > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            errno = EFBIG;
            return false;
        }
        memorySize_ = frameSize * kBufferCount;
        const int file = memfd_create("lumoraplay-frames", MFD_CLOEXEC);
        if (file < 0) return false;
        if (ftruncate(file, static_cast<off_t>(memorySize_)) != 0) {
            close(file);
            return false;
        }
        void* memory = mmap(nullptr, memorySize_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (memory == MAP_FAILED) {
            close(file);
            return false;
        }
        memory_ = static_cast<std::uint8_t*>(memory);
        wl_shm_pool* pool = wl_shm_create_pool(shm_, file, static_cast<std::int32_t>(memorySize_));
        for (int index = 0; index < kBufferCount; ++index) {
            SharedBuffer& buffer = buffers_[static_cast<std::size_t>(index)];
            buffer.pixels = memory_ + frameSize * static_cast<std::size_t>(index);
            buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(frameSize) * index, static_cast<std::int32_t>(frame_.width),
                                                      static_cast<std::int32_t>(frame_.height), static_cast<std::int32_t>(Stride()),
                                                      WL_SHM_FORMAT_XRGB8888);
            wl_buffer_add_listener(buffer.buffer, &SharedBuffer::kReleaseListener, &buffer);
        }
        wl_shm_pool_destroy(pool);
        close(file);
        return true;
    }

    void ReadFrame(std::uint8_t* pixels) const { window::ReadDefaultFramebuffer(pixels, frame_.width, frame_.height, Stride()); }

    wl_shm* shm_ = nullptr;
    std::unique_ptr<window::Window> offscreen_;
    std::array<SharedBuffer, kBufferCount> buffers_{};
    std::uint8_t* memory_ = nullptr;
    std::size_t memorySize_ = 0;
};

// A layer surface on the output, over all of it, taking no keyboard.
void GiveLayerRole(zwlr_layer_shell_v1* shell, wl_output* output, WaylandLayer layer, SurfaceState& surface) {
    surface.layerSurface = zwlr_layer_shell_v1_get_layer_surface(shell, surface.surface, output, ProtocolLayer(layer), kNamespace);
    zwlr_layer_surface_v1_add_listener(surface.layerSurface, &SurfaceState::kLayerListener, &surface);
    zwlr_layer_surface_v1_set_anchor(surface.layerSurface, kAllEdges);
    zwlr_layer_surface_v1_set_exclusive_zone(surface.layerSurface, -1);
    zwlr_layer_surface_v1_set_size(surface.layerSurface, 0, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(surface.layerSurface, 0);
}

// A plain window titled with the output's name, of the output's size (its least and its most, so
// that the window manager keeps it so).
void GivePlainWindowRole(xdg_wm_base* manager, SurfaceState& surface) {
    surface.windowSurface = xdg_wm_base_get_xdg_surface(manager, surface.surface);
    xdg_surface_add_listener(surface.windowSurface, &SurfaceState::kWindowSurfaceListener, &surface);
    surface.toplevel = xdg_surface_get_toplevel(surface.windowSurface);
    xdg_toplevel_add_listener(surface.toplevel, &SurfaceState::kToplevelListener, &surface);
    xdg_toplevel_set_app_id(surface.toplevel, kPlainWindowAppId);
    xdg_toplevel_set_title(surface.toplevel, surface.output.c_str());
    const auto width = static_cast<std::int32_t>(std::min(surface.fallback.width, kLargestSide));
    const auto height = static_cast<std::int32_t>(std::min(surface.fallback.height, kLargestSide));
    xdg_toplevel_set_min_size(surface.toplevel, width, height);
    xdg_toplevel_set_max_size(surface.toplevel, width, height);
}

}  // namespace

WaylandDesktop::WaylandDesktop(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandDesktop::~WaylandDesktop() = default;

std::unique_ptr<WaylandDesktop> WaylandDesktop::Open(WaylandPresentation wanted, std::string& error, WaylandRole role) {
    auto state = std::make_unique<State>();
    state->role = role;
    state->display = wl_display_connect(nullptr);
    if (state->display == nullptr) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        const int failure = errno;
        error = "cannot connect to the Wayland compositor " + platform::ShownText(name != nullptr ? name : "") + ": " + std::strerror(failure);
        return nullptr;
    }
    state->registry = wl_display_get_registry(state->display);
    wl_registry_add_listener(state->registry, &State::kRegistryListener, state.get());
    // The globals, then what the outputs say about themselves, then their xdg-output names.
    if (!state->Roundtrip() || !state->Roundtrip() || !state->Roundtrip()) {
        error = "the Wayland compositor closed the connection at start-up";
        return nullptr;
    }
    if (state->compositor == nullptr) {
        error = "the Wayland compositor offers no wl_compositor";
        return nullptr;
    }
    if (role == WaylandRole::PlainWindow && state->windowManager == nullptr) {
        error = "the Wayland compositor offers no xdg-shell (xdg_wm_base), so no plain window can be made";
        return nullptr;
    }
    if (role == WaylandRole::LayerSurface && state->layerShell == nullptr) {
        error = "this Wayland compositor does not offer the layer-shell protocol (zwlr_layer_shell_v1), so no "
                "wallpaper can be put behind its windows (GNOME has none): run the wallpaper in an X11 session, "
                "or give the compositor's own wallpaper tool frames from `lumoraplay render`";
        return nullptr;
    }
    // Where EGL cannot be had, frames drawn off-screen go through shared memory.
    if (wanted == WaylandPresentation::SharedMemory || !state->StartEgl(state->eglProblem)) {
        state->presentation = WaylandPresentation::SharedMemory;
    }
    if (state->presentation == WaylandPresentation::SharedMemory && state->shm == nullptr) {
        error = (state->eglProblem.empty() ? std::string("shared memory was asked for") : state->eglProblem) +
                ", and the Wayland compositor offers no shared-memory buffers (wl_shm) either";
        return nullptr;
    }
    for (const auto& output : state->outputs) output->reported = output->done;
    state->outputsChanged = false;
    return std::unique_ptr<WaylandDesktop>(new WaylandDesktop(std::move(state)));
}

std::vector<std::string> WaylandDesktop::Outputs() const {
    std::vector<std::string> names;
    for (const auto& output : state_->outputs) {
        if (output->done && !output->removed) names.push_back(output->name);
    }
    return names;
}

std::unique_ptr<LayerWindow> WaylandDesktop::CreateBackground(const std::string& outputName, WaylandLayer layer,
                                                              const LayerWindow* shareWith, std::string& error) {
    const Output* output = state_->FindOutput(outputName);
    if (output == nullptr) {
        error = "no output is named \"" + platform::ShownText(outputName) + "\"";
        return nullptr;
    }
    auto surface = std::make_unique<SurfaceState>();
    surface->output = outputName;
    surface->fallback = {output->modeWidth / static_cast<std::uint32_t>(output->scale),
                         output->modeHeight / static_cast<std::uint32_t>(output->scale)};
    surface->surface = wl_compositor_create_surface(state_->compositor);
    if (state_->role == WaylandRole::PlainWindow) {
        GivePlainWindowRole(state_->windowManager, *surface);
    } else {
        GiveLayerRole(state_->layerShell, output->proxy, layer, *surface);
    }
    if (state_->viewporter != nullptr) surface->viewport = wp_viewporter_get_viewport(state_->viewporter, surface->surface);
    wl_region* nowhere = wl_compositor_create_region(state_->compositor);
    wl_surface_set_input_region(surface->surface, nowhere);
    wl_region_destroy(nowhere);
    wl_surface_commit(surface->surface);
    // The first commit, without a buffer, asks for the first configure.
    if (!state_->Roundtrip()) {
        error = "the Wayland compositor refused the background surface on output " + platform::ShownText(outputName);
        return nullptr;
    }
    if (surface->closed || !surface->configuredOnce) {
        error = "the Wayland compositor " + std::string(surface->closed ? "closed" : "did not configure") +
                " the background surface on output " + platform::ShownText(outputName);
        return nullptr;
    }
    if (surface->Chosen().width == 0 || surface->Chosen().height == 0) {
        error = "the Wayland compositor gave the background surface on output " + platform::ShownText(outputName) + " no size";
        return nullptr;
    }
    surface->Acknowledge();
    window::StartAppEvents();
    if (state_->presentation == WaylandPresentation::SharedMemory) {
        const auto* sharing = dynamic_cast<const SharedMemoryLayerWindow*>(shareWith);
        auto window = std::make_unique<SharedMemoryLayerWindow>(state_->display, std::move(surface));
        if (!window->Start(state_->shm, sharing != nullptr ? sharing->Offscreen() : nullptr, error)) return nullptr;
        return window;
    }
    const auto* sharing = dynamic_cast<const EglLayerWindow*>(shareWith);
    auto window = std::make_unique<EglLayerWindow>(state_->display, state_->egl, std::move(surface));
    if (!window->Start(state_->config, sharing != nullptr ? sharing->Context() : EGL_NO_CONTEXT, error)) return nullptr;
    return window;
}

bool WaylandDesktop::TellsToplevels() const { return state_->toplevels != nullptr; }

std::vector<Toplevel> WaylandDesktop::Toplevels() const {
    return state_->toplevels ? state_->toplevels->List() : std::vector<Toplevel>{};
}

WaylandPresentation WaylandDesktop::Presentation() const { return state_->presentation; }

bool WaylandDesktop::ScalesFramesUp() const { return state_->viewporter != nullptr; }
WaylandRole WaylandDesktop::Role() const { return state_->role; }

const std::string& WaylandDesktop::EglProblem() const { return state_->eglProblem; }

WaylandEvents WaylandDesktop::Poll() {
    state_->Read(std::chrono::milliseconds(0));
    if (!state_->lost && wl_display_dispatch_pending(state_->display) < 0) state_->lost = true;
    std::erase_if(state_->outputs, [](const std::unique_ptr<Output>& output) {
        if (output->removed) State::ReleaseOutput(*output);
        return output->removed;
    });
    for (const auto& output : state_->outputs) {
        if (!output->done || output->reported) continue;
        output->reported = true;
        state_->outputsChanged = true;
    }
    const bool toplevelsChanged = state_->toplevels && state_->toplevels->TakeChanged();
    WaylandEvents events{state_->outputsChanged, toplevelsChanged || state_->outputsChanged, state_->lost};
    state_->outputsChanged = false;
    return events;
}

void WaylandDesktop::Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) {
    if (!state_->lost) state_->Read(timeout, alsoWatched);
}

}  // namespace os::desktop
