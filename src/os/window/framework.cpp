#include "os/window/framework.h"

#include <tuple>

namespace os::window {

Framework::Framework() : timeBase_(std::make_unique<RealTimeBase>()) {}

// The device goes before the window that holds its context.
Framework::~Framework() { device_.reset(); }

bool Framework::CreateWindow(const WindowSettings& settings, std::string& error) {
    device_.reset();
    return AdoptWindow(Window::Create(settings, error));
}

bool Framework::AdoptWindow(std::unique_ptr<Window> window) {
    device_.reset();
    window_ = std::move(window);
    return window_ != nullptr;
}

bool Framework::CreateDevice(const DeviceSettings& requested, DeviceAcceptableCallback acceptable,
                             ModifySettingsCallback modify, std::string& error) {
    device_.reset();
    DeviceSettings settings = requested;
    if (settings.backend == platform::gfx::Backend::OpenGL && window_ == nullptr) {
        error = "an OpenGL device needs a window";
        return false;
    }
    if ((settings.width == 0 || settings.height == 0) && window_ != nullptr) {
        settings.width = window_->DrawableWidth();
        settings.height = window_->DrawableHeight();
    }
    platform::gfx::DeviceConfig config{settings.width, settings.height, window_.get()};
    config.shareWith = settings.shareWith;
    auto device = platform::gfx::CreateDevice(settings.backend, config, error);
    if (!device) return false;
    if (acceptable && !acceptable(*device, device->GetBackBufferDesc().format, settings.windowed)) {
        error = "no acceptable graphics device";
        return false;
    }
    const DeviceSettings before = settings;
    if (modify && !modify(settings, device->Caps())) {
        error = "the device settings were refused";
        return false;
    }
    if ((settings.width != before.width || settings.height != before.height) &&
        !device->Reset(settings.width, settings.height)) {
        error = "the back buffer cannot take the requested size";
        return false;
    }
    const platform::gfx::BackBufferDesc desc = device->GetBackBufferDesc();
    if (callbacks_.deviceCreated && !callbacks_.deviceCreated(*device, desc)) {
        error = "the device-created callback failed";
        return false;
    }
    if (callbacks_.deviceReset && !callbacks_.deviceReset(*device, desc)) {
        error = "the device-reset callback failed";
        return false;
    }
    settings_ = settings;
    modify_ = std::move(modify);
    device_ = std::move(device);
    lost_ = false;
    pendingSize_.reset();
    return true;
}

void Framework::ShowWindow() {
    if (window_) window_->Show();
}

WindowEvents Framework::PumpEvents() {
    if (!window_) return {};
    WindowEvents events = window_->PumpEvents();
    if (events.resized) RequestOutputSize(events.width, events.height);
    return events;
}

void Framework::RequestOutputSize(std::uint32_t width, std::uint32_t height) { pendingSize_.emplace(width, height); }

// Starts a reset when the pending size, after the modify-settings callback, differs from the
// back buffer's. False while the device stays lost.
bool Framework::ResetToPendingSize() {
    DeviceSettings settings = settings_;
    std::tie(settings.width, settings.height) = *pendingSize_;
    pendingSize_.reset();
    if (modify_ && !modify_(settings, device_->Caps())) return true;
    const platform::gfx::BackBufferDesc current = device_->GetBackBufferDesc();
    if (settings.width == 0 || settings.height == 0 ||
        (settings.width == current.width && settings.height == current.height)) {
        return true;
    }
    settings_ = settings;
    if (callbacks_.deviceLost) callbacks_.deviceLost();
    lost_ = true;
    return TryReset();
}

bool Framework::TryReset() {
    if (!device_->Reset(settings_.width, settings_.height)) return false;
    lost_ = false;
    if (callbacks_.deviceReset) callbacks_.deviceReset(*device_, device_->GetBackBufferDesc());
    return true;
}

bool Framework::Render3DEnvironment() {
    if (!device_) return false;
    if (pendingSize_ && !lost_ && !ResetToPendingSize()) return false;
    if (lost_ && !TryReset()) return false;
    MoveToNextFrame();
    if (callbacks_.frameRender) callbacks_.frameRender(*device_, *lastTime_, lastElapsed_);
    return device_->Present();
}

bool Framework::MoveFrame() {
    if (!device_) return false;
    MoveToNextFrame();
    return true;
}

void Framework::MoveToNextFrame() {
    const double time = timeBase_->NextFrame();
    lastElapsed_ = static_cast<float>(lastTime_ ? time - *lastTime_ : 0.0);
    lastTime_ = time;
    if (callbacks_.frameMove) callbacks_.frameMove(*device_, time, lastElapsed_);
}

}  // namespace os::window
