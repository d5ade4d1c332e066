#pragma once
// The application framework: it owns the window and the graphics device and drives the host's
// callbacks through the device's life.
//
//   CreateDevice: the device is made, offered to the device-acceptable callback, its settings to
//     the modify-settings callback, then device-created and device-reset are called.
//   Render3DEnvironment (one frame): when the output size changed (window resize or
//     RequestOutputSize), device-lost, the back buffer reset, device-reset; then frame-move and
//     frame-render with the time in seconds since the first frame and the step since the last
//     one; then the back buffer is presented. MoveFrame takes the next frame's time and calls
//     frame-move alone: nothing is drawn or presented. A reset the device refuses (default-pool resources
//     still alive) leaves the device lost: frames are skipped and the reset is retried.
//
// Callbacks arrive on the calling thread. An unset callback is skipped (and counts as success).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "os/window/time_base.h"
#include "os/window/window.h"
#include "platform/gfx/device.h"

namespace os::window {

struct DeviceSettings {
    std::uint32_t width = 0;  // back buffer; 0 takes the window's drawable size
    std::uint32_t height = 0;
    bool windowed = true;
    platform::gfx::Backend backend = platform::gfx::Backend::OpenGL;
    // A device to share resources with, whose window's context the window's shares objects with
    // (WindowSettings::shareWith); null for a device of its own.
    const platform::gfx::GfxDevice* shareWith = nullptr;
};

struct FrameworkCallbacks {
    std::function<bool(platform::gfx::GfxDevice&, const platform::gfx::BackBufferDesc&)> deviceCreated;
    std::function<bool(platform::gfx::GfxDevice&, const platform::gfx::BackBufferDesc&)> deviceReset;
    std::function<void()> deviceLost;
    std::function<void(platform::gfx::GfxDevice&, double time, float elapsed)> frameMove;
    std::function<void(platform::gfx::GfxDevice&, double time, float elapsed)> frameRender;
};

// Decides whether a device will do, from its capabilities (device.Caps(), device.CanCreateTexture)
// and the back-buffer format.
using DeviceAcceptableCallback =
    std::function<bool(const platform::gfx::GfxDevice& device, platform::gfx::Format backBufferFormat, bool windowed)>;
// May change the settings (the back-buffer size) before the device is used; false refuses.
using ModifySettingsCallback = std::function<bool(DeviceSettings& settings, const platform::gfx::DeviceCaps& caps)>;

class Framework {
public:
    Framework();
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    void SetCallbacks(FrameworkCallbacks callbacks) { callbacks_ = std::move(callbacks); }
    // Real time unless set.
    void SetTimeBase(std::unique_ptr<TimeBase> timeBase) { timeBase_ = std::move(timeBase); }

    // The window (hidden) and its OpenGL context; needed before an OpenGL device.
    bool CreateWindow(const WindowSettings& settings, std::string& error);
    // Takes a window made elsewhere (by its user's window factory, a Wayland background surface)
    // in place of one of our own; false for none.
    bool AdoptWindow(std::unique_ptr<Window> window);
    bool CreateDevice(const DeviceSettings& settings, DeviceAcceptableCallback acceptable,
                      ModifySettingsCallback modify, std::string& error);

    void ShowWindow();
    // Reports quits and application events; a resize becomes a pending output size.
    WindowEvents PumpEvents();
    // The back buffer becomes width x height (after the modify-settings callback) at the next frame.
    void RequestOutputSize(std::uint32_t width, std::uint32_t height);
    // One frame; false when no frame was shown (no device, or the device is lost).
    bool Render3DEnvironment();
    // One frame moved but not drawn; false without a device.
    bool MoveFrame();
    // While paused the frame time stands still (real time only; fixed steps go on).
    void SetPaused(bool paused) { timeBase_->SetPaused(paused); }

    platform::gfx::GfxDevice* Device() { return device_.get(); }
    Window* GetWindow() { return window_.get(); }

private:
    // The next frame's time and the step since the last one; calls frame-move.
    void MoveToNextFrame();
    bool ResetToPendingSize();
    bool TryReset();

    FrameworkCallbacks callbacks_;
    ModifySettingsCallback modify_;
    DeviceSettings settings_;
    std::unique_ptr<TimeBase> timeBase_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<platform::gfx::GfxDevice> device_;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> pendingSize_;
    bool lost_ = false;
    std::optional<double> lastTime_;
    float lastElapsed_ = 0.0f;  // seconds between the last two frames
};

}  // namespace os::window
