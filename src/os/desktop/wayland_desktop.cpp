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
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"

namespace os::desktop {
namespace {

constexpr std::uint32_t kOutputVersion = 4;  // the first with the output's name
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kLayerShellVersion = 1;
constexpr const char* kNamespace = "wallpaper";  // what the surfaces are for, as the compositor sees
constexpr std::uint32_t kLargestSide = 16384;     // pixels; what the device accepts

struct Output {
    std::uint32_t global = 0;  // the registry's name for it
    wl_output* proxy = nullptr;
    std::string name;
    std::uint32_t modeWidth = 0;  // the current mode, pixels
    std::uint32_t modeHeight = 0;
    std::int32_t scale = 1;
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
    wl_shm* shm = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    std::unique_ptr<WaylandToplevels> toplevels;  // none where the compositor does not tell them
    bool outputsChanged = false;
    bool lost = false;
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    WaylandPresentation presentation = WaylandPresentation::Egl;
    std::string eglProblem;  // why EGL is not used though it was wanted

    ~State() {
        if (egl != EGL_NO_DISPLAY) eglTerminate(egl);
        toplevels.reset();
        for (const auto& output : outputs) ReleaseOutput(*output);
        if (layerShell != nullptr) zwlr_layer_shell_v1_destroy(layerShell);
        if (shm != nullptr) wl_shm_destroy(shm);
        if (compositor != nullptr) wl_compositor_destroy(compositor);
        if (registry != nullptr) wl_registry_destroy(registry);
        if (display != nullptr) wl_display_disconnect(display);
    }

    static void ReleaseOutput(Output& output) {
        if (output.proxy == nullptr) return;
        if (wl_output_get_version(output.proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(output.proxy);
        } else {
            wl_output_destroy(output.proxy);
        }
        output.proxy = nullptr;
    }

    static constexpr wl_output_listener kOutputListener{OnGeometry, OnMode, [](void* data, wl_output*) {
                                                            auto* output = static_cast<Output*>(data);
                                                            output->done = true;
                                                        },
                                                        OnScale, OnName, OnDescription};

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

// The layer surface and what the compositor said about it. Its listeners write here only; the
// window acts on it when pumped.
struct SurfaceState {
    std::string output;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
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

    static const zwlr_layer_surface_v1_listener kLayerListener;

    static const wl_callback_listener kFrameListener;

    ~SurfaceState() {
        if (frameCallback != nullptr) wl_callback_destroy(frameCallback);
        if (layerSurface != nullptr) zwlr_layer_surface_v1_destroy(layerSurface);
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
        : display_(display), state_(std::move(state)), size_(state_->Chosen()) {}

    const std::string& Output() const override { return state_->output; }
    bool WantsFrame() const override { return state_->wantsFrame && !state_->closed; }
    bool Closed() const override { return state_->closed; }

    // Answers the compositor's configure events; a new size the window can take is reported as
    // a resize.
    window::WindowEvents PumpEvents() override {
        window::WindowEvents events;
        window::TakeAppEvents(events);
        if (!state_->unansweredSerial) return events;
        zwlr_layer_surface_v1_ack_configure(state_->layerSurface, *state_->unansweredSerial);
        state_->unansweredSerial.reset();
        const Size chosen = state_->Chosen();
        if (chosen == size_ || chosen.width == 0 || chosen.height == 0 || !Resize(chosen)) return events;
        size_ = chosen;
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

protected:
    // Takes the new size; false keeps the old one.
    virtual bool Resize(Size size) = 0;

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
    Size size_;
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
    bool Start(EGLConfig config, std::string& error) {
        window_ = wl_egl_window_create(state_->surface, static_cast<int>(size_.width), static_cast<int>(size_.height));
        if (window_ != nullptr) eglSurface_ = eglCreateWindowSurface(egl_, config, reinterpret_cast<EGLNativeWindowType>(window_), nullptr);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        if (eglSurface_ != EGL_NO_SURFACE) context_ = eglCreateContext(egl_, config, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT || eglMakeCurrent(egl_, eglSurface_, eglSurface_, context_) != EGL_TRUE) {
            error = "cannot draw with OpenGL through EGL on the surface on output " + platform::ShownText(state_->output) + " (" + EglErrorText() + ")";
            return false;
        }
        eglSwapInterval(egl_, 0);
        return true;
    }

    void MakeCurrent() override { eglMakeCurrent(egl_, eglSurface_, eglSurface_, context_); }

    void SwapBuffers() override {
        AskForNextFrame();
        eglSwapBuffers(egl_, eglSurface_);
        wl_display_flush(display_);
    }

private:
    bool Resize(Size size) override {
        wl_egl_window_resize(window_, static_cast<int>(size.width), static_cast<int>(size.height), 0, 0);
        return true;
    }

    EGLDisplay egl_;
    wl_egl_window* window_ = nullptr;
    EGLSurface eglSurface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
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
        for (SharedBuffer& buffer : buffers_) {
            if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
        }
        if (memory_ != nullptr) munmap(memory_, memorySize_);
        state_.reset();
        wl_display_flush(display_);
    }

    SharedMemoryLayerWindow(const SharedMemoryLayerWindow&) = delete;
    SharedMemoryLayerWindow& operator=(const SharedMemoryLayerWindow&) = delete;

    // The headless window with its current OpenGL context, and the shared buffers.
    bool Start(wl_shm* shm, std::string& error) {
        offscreen_ = window::Window::Create({.title = "wallpaper", .width = size_.width, .height = size_.height, .headless = true}, error);
        if (!offscreen_) return false;
        if (!MapBuffers(shm)) {
            const int failure = errno;
            error = "cannot share memory with the Wayland compositor for output " + platform::ShownText(state_->output) + ": " +
                    std::strerror(failure);
            return false;
        }
        return true;
    }

    void MakeCurrent() override { offscreen_->MakeCurrent(); }

    // Copies the frame into a free buffer and shows it; with none free (the compositor holds
    // every one) the frame is dropped.
    void SwapBuffers() override {
        const auto free = std::find_if(buffers_.begin(), buffers_.end(), [](const SharedBuffer& buffer) { return !buffer.busy; });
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

    std::size_t Stride() const { return static_cast<std::size_t>(size_.width) * 4; }

    bool MapBuffers(wl_shm* shm) {
        const std::size_t frameSize = Stride() * size_.height;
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
        wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(memorySize_));
        for (int index = 0; index < kBufferCount; ++index) {
            SharedBuffer& buffer = buffers_[static_cast<std::size_t>(index)];
            buffer.pixels = memory_ + frameSize * static_cast<std::size_t>(index);
            buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(frameSize) * index, static_cast<std::int32_t>(size_.width),
                                                      static_cast<std::int32_t>(size_.height), static_cast<std::int32_t>(Stride()),
                                                      WL_SHM_FORMAT_XRGB8888);
            wl_buffer_add_listener(buffer.buffer, &SharedBuffer::kReleaseListener, &buffer);
        }
        wl_shm_pool_destroy(pool);
        close(file);
        return true;
    }

    void ReadFrame(std::uint8_t* pixels) const { window::ReadDefaultFramebuffer(pixels, size_.width, size_.height, Stride()); }

    std::unique_ptr<window::Window> offscreen_;
    std::array<SharedBuffer, kBufferCount> buffers_{};
    std::uint8_t* memory_ = nullptr;
    std::size_t memorySize_ = 0;
};

}  // namespace

WaylandDesktop::WaylandDesktop(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandDesktop::~WaylandDesktop() = default;

std::unique_ptr<WaylandDesktop> WaylandDesktop::Open(WaylandPresentation wanted, std::string& error) {
    auto state = std::make_unique<State>();
    state->display = wl_display_connect(nullptr);
    if (state->display == nullptr) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        const int failure = errno;
        error = "cannot connect to the Wayland compositor " + platform::ShownText(name != nullptr ? name : "") + ": " + std::strerror(failure);
        return nullptr;
    }
    state->registry = wl_display_get_registry(state->display);
    wl_registry_add_listener(state->registry, &State::kRegistryListener, state.get());
    // The globals, then what the outputs say about themselves.
    if (!state->Roundtrip() || !state->Roundtrip()) {
        error = "the Wayland compositor closed the connection at start-up";
        return nullptr;
    }
    if (state->compositor == nullptr) {
        error = "the Wayland compositor offers no wl_compositor";
        return nullptr;
    }
    if (state->layerShell == nullptr) {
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
                                                              std::string& error) {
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
    surface->layerSurface = zwlr_layer_shell_v1_get_layer_surface(state_->layerShell, surface->surface, output->proxy,
                                                                   ProtocolLayer(layer), kNamespace);
    zwlr_layer_surface_v1_add_listener(surface->layerSurface, &SurfaceState::kLayerListener, surface.get());
    zwlr_layer_surface_v1_set_anchor(surface->layerSurface, kAllEdges);
    zwlr_layer_surface_v1_set_exclusive_zone(surface->layerSurface, -1);
    zwlr_layer_surface_v1_set_size(surface->layerSurface, 0, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(surface->layerSurface, 0);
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
    zwlr_layer_surface_v1_ack_configure(surface->layerSurface, *surface->unansweredSerial);
    surface->unansweredSerial.reset();
    window::StartAppEvents();
    if (state_->presentation == WaylandPresentation::SharedMemory) {
        auto window = std::make_unique<SharedMemoryLayerWindow>(state_->display, std::move(surface));
        if (!window->Start(state_->shm, error)) return nullptr;
        return window;
    }
    auto window = std::make_unique<EglLayerWindow>(state_->display, state_->egl, std::move(surface));
    if (!window->Start(state_->config, error)) return nullptr;
    return window;
}

bool WaylandDesktop::TellsToplevels() const { return state_->toplevels != nullptr; }

std::vector<Toplevel> WaylandDesktop::Toplevels() const {
    return state_->toplevels ? state_->toplevels->List() : std::vector<Toplevel>{};
}

WaylandPresentation WaylandDesktop::Presentation() const { return state_->presentation; }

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
