// The window on SDL2.

// Our headers first: SDL_syswm.h brings Xlib's macros (None, Always), which would rewrite them.
#include "os/window/window.h"
#include "os/window/x11_window.h"
#include "os/window/x_render_upscaler.h"
#include "platform/text/shown_text.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace os::window {
namespace {

// SDL's last error, which may name what the environment asked for.
std::string SdlError() { return platform::ShownText(SDL_GetError(), platform::kMostShownMessageCharacters); }

// The SDL event type that carries application events; registered once.
Uint32 AppEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_F11: return Key::F11;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_f: return Key::F;
        case SDLK_m: return Key::M;
        case SDLK_q: return Key::Q;
        case SDLK_9: return Key::Nine;
        case SDLK_0: return Key::Zero;
        default: return std::nullopt;
    }
}

class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* window, SDL_GLContext context, bool headless, bool foreign)
        : window_(window), context_(context), headless_(headless), foreign_(foreign) {}

    ~SdlWindow() override {
        upscaler_.reset();  // its picture of the window goes before the window
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
    }

    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void Show() override {
        if (!headless_ && !foreign_) SDL_ShowWindow(window_);
    }

    void SetFullscreen(bool fullscreen) override {
        if (headless_) return;
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    bool Fullscreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    WindowEvents PumpEvents() override {
        WindowEvents events;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) Record(event, events);
        return events;
    }

    bool Headless() const override { return headless_; }

    void Place(int x, int y, std::uint32_t width, std::uint32_t height) override {
        if (foreign_) foreignSize_ = {width, height};
        if (headless_ || foreign_) return;
        SDL_SetWindowPosition(window_, x, y);
        SDL_SetWindowSize(window_, static_cast<int>(width), static_cast<int>(height));
    }

    void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }

    // A new context for `window` in this one's share group; null, with SDL's error, when not.
    SDL_GLContext CreateSharingContext(SDL_Window* window) const {
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        SDL_GLContext context = SDL_GL_CreateContext(window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        return context;
    }

    std::uint32_t DrawableWidth() const override { return DrawableSize().first; }
    std::uint32_t DrawableHeight() const override { return DrawableSize().second; }
    std::uint32_t FrameWidth() const override { return frame_ ? frame_->first : DrawableWidth(); }
    std::uint32_t FrameHeight() const override { return frame_ ? frame_->second : DrawableHeight(); }

    void SwapBuffers() override {
        if (!frame_) {
            SDL_GL_SwapWindow(window_);
            return;
        }
        const auto [width, height] = DrawableSize();
        upscaler_->Show(width, height);
    }

    // Where the X server may scale frames up, smaller ones are stretched over the window by it.
    bool ScaleFramesUpFrom(std::uint32_t width, std::uint32_t height) override {
        const auto [drawableWidth, drawableHeight] = DrawableSize();
        frame_.reset();
        if (width == drawableWidth && height == drawableHeight) return true;
        if (!xServerScales_ || width == 0 || height == 0 || width > drawableWidth || height > drawableHeight) return false;
        if (!upscaler_) upscaler_ = MakeXRenderUpscaler(window_);
        if (!upscaler_ || !upscaler_->SetFrameSize(width, height)) return false;
        frame_ = {width, height};
        return true;
    }

    // Lets the X server scale smaller frames up (ScaleFramesUpFrom).
    void LetXServerScale() { xServerScales_ = true; }

    // The X window id, or 0 on another window system.
    std::uint64_t XId() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
        return info.info.x11.window;
    }

private:
    std::pair<std::uint32_t, std::uint32_t> DrawableSize() const {
        if (foreignSize_) return *foreignSize_;
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    }

    void Record(const SDL_Event& event, WindowEvents& events) const {
        if (event.type == SDL_QUIT) {
            events.quit = true;
        } else if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            if (const auto key = KeyOf(event.key.keysym.sym)) events.keys.push_back(*key);
        } else if (event.type == AppEventType()) {
            events.appEvents.push_back(event.user.code);
        } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.quit = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                events.resized = true;
                std::tie(events.width, events.height) = DrawableSize();
            }
        }
    }

    SDL_Window* window_;
    SDL_GLContext context_;
    bool headless_;
    bool foreign_;  // an existing X window we only draw into
    // An existing window's size once its owner changed it: SDL is not told.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> foreignSize_;
    bool xServerScales_ = false;
    std::unique_ptr<FrameUpscaler> upscaler_;  // made for the first smaller frame
    // The frames' size while the X server scales them up; none while they are the drawable's.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> frame_;
};

void RequestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device draws into its own framebuffer; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// Starts the video system and loads the OpenGL library, once: both stay up until the process
// ends. Unloading the GL driver would leave its still-referenced allocations unreachable (they
// read as leaks) and make every later window load it again. The first window chooses the video
// driver: headless means SDL's offscreen driver.
bool StartVideoSystem(bool headless, std::string& error) {
    static bool started = false;
    if (started) return true;
    if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SdlError();
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("cannot load OpenGL: ") + SdlError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    started = true;
    return true;
}

bool OffscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "offscreen";
}

// A driver that shows nothing, which SDL falls back to when no display can be opened.
bool DriverWithoutDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy";
}

bool AskedForDriverWithoutDisplay() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && (std::string_view(asked) == "offscreen" || std::string_view(asked) == "dummy");
}

std::string NoDisplayReason() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
    return std::string(named ? "no display could be opened" : "no display could be opened (DISPLAY and WAYLAND_DISPLAY are not set)") +
           "; `lumoraplay render` draws headless into picture files";
}

// The window's place and size: the desktop of the display it opens on when full screen (a
// window manager would make it so; without one, nobody else would), its own otherwise.
SDL_Rect WindowRectangle(const WindowSettings& settings) {
    SDL_Rect rectangle{settings.x, settings.y, static_cast<int>(settings.width), static_cast<int>(settings.height)};
    SDL_Rect desktop{};
    if (settings.fullscreen && !settings.headless && SDL_GetDisplayBounds(0, &desktop) == 0) rectangle = desktop;
    return rectangle;
}

// A new window, hidden, or the existing X window the settings name, made ready for OpenGL.
SDL_Window* OpenWindow(const WindowSettings& settings, std::string& error) {
    if (settings.foreignWindow != 0) {
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
        SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(settings.foreignWindow)));
        if (window == nullptr) error = std::string("cannot draw into window ") + std::to_string(settings.foreignWindow) + ": " + SdlError();
        return window;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (settings.fullscreen && !settings.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const SDL_Rect rectangle = WindowRectangle(settings);
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), rectangle.x, rectangle.y, rectangle.w, rectangle.h, flags);
    if (window == nullptr) error = std::string("cannot create the window: ") + SdlError();
    return window;
}

std::unique_ptr<SdlWindow> CreateSdlWindow(const WindowSettings& settings, std::string& error) {
    const bool foreign = settings.foreignWindow != 0;
    if (!foreign && (settings.width == 0 || settings.height == 0 || settings.width > 16384 || settings.height > 16384)) {
        error = "the window needs a width and a height of at most 16384";
        return nullptr;
    }
    if (!StartVideoSystem(settings.headless && !foreign, error)) return nullptr;
    if ((!settings.headless || foreign) && DriverWithoutDisplay() && !AskedForDriverWithoutDisplay()) {
        error = NoDisplayReason();
        return nullptr;
    }
    if (foreign && OffscreenDriver()) {
        error = "an existing window needs a display, not the offscreen driver";
        return nullptr;
    }
    RequestContext();
    SDL_Window* window = OpenWindow(settings, error);
    if (window == nullptr) return nullptr;
    const auto* sharing = dynamic_cast<const SdlWindow*>(settings.shareWith);
    if (settings.shareWith != nullptr && sharing == nullptr) {
        error = "an OpenGL context shares objects only with another SDL window's";
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GLContext context = sharing != nullptr ? sharing->CreateSharingContext(window) : SDL_GL_CreateContext(window);
    if (context == nullptr) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SdlError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    AppEventType();
    return std::make_unique<SdlWindow>(window, context, !foreign && (settings.headless || OffscreenDriver()), foreign);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
    return CreateSdlWindow(settings, error);
}

X11Window CreateX11Window(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<SdlWindow> window = CreateSdlWindow(settings, error);
    const std::uint64_t id = window ? window->XId() : 0;
    if (id != 0) window->LetXServerScale();
    return {std::move(window), id};
}

void StartAppEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) SDL_InitSubSystem(SDL_INIT_EVENTS);
    AppEventType();
}

void TakeAppEvents(WindowEvents& events) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) events.quit = true;
        if (event.type == AppEventType()) events.appEvents.push_back(event.user.code);
    }
}

bool PostQuitRequest() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event event{};
    event.type = SDL_QUIT;
    return SDL_PushEvent(&event) == 1;
}

bool PostAppEvent(std::int32_t code) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event event{};
    event.type = AppEventType();
    event.user.code = code;
    return SDL_PushEvent(&event) == 1;
}

}  // namespace os::window
