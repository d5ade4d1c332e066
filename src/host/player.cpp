#include "host/player.h"

#include "document/texture_cache.h"
#include "platform/app/time_base.h"
#include "platform/gfx/current_device.h"

using namespace platform;

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

// Red, green and blue only: the back buffer's alpha stays as cleared.
void MaskAlphaWrites(gfx::GfxDevice& device) {
    device.SetRenderState(gfx::RenderState::ColorWriteEnable,
                          gfx::kColorWriteRed | gfx::kColorWriteGreen | gfx::kColorWriteBlue);
}

}  // namespace

Player::Player(PlayerSettings settings) : settings_(settings) {
    if (settings_.fixedFramesPerSecond > 0.0) {
        framework_.SetTimeBase(std::make_unique<app::FixedStepTimeBase>(settings_.fixedFramesPerSecond));
    }
}

// The scene goes before the device it holds resources of.
Player::~Player() {
    document_ = {};
    InstallResourceManager(nullptr);
    InstallTextureCache(nullptr);
    gfx::SetCurrentDevice(nullptr);
}

bool Player::StartGraphics(std::string& error) {
    InstallTextureCache(std::make_shared<TextureCache>());
    RegisterCallbacks();
    app::WindowSettings window;
    window.title = kWindowTitle;
    window.x = settings_.x;
    window.y = settings_.y;
    window.width = settings_.width;
    window.height = settings_.height;
    window.headless = settings_.headless;
    window.fullscreen = settings_.fullscreen;
    if (!framework_.CreateWindow(window, error)) return false;
    // The back buffer takes the window's size (the whole screen when full-screen).
    const auto modify = [this](app::DeviceSettings& device, const gfx::DeviceCaps&) {
        if (!settings_.fullscreen || framework_.GetWindow() == nullptr) return true;
        device.width = framework_.GetWindow()->DrawableWidth();
        device.height = framework_.GetWindow()->DrawableHeight();
        return true;
    };
    app::DeviceSettings device;
    device.width = settings_.width;
    device.height = settings_.height;
    device.windowed = !settings_.fullscreen;
    if (!framework_.CreateDevice(device, DeviceAcceptable, modify, error)) return false;
    MaskAlphaWrites(*framework_.Device());
    ready_ = true;
    return true;
}

void Player::RegisterCallbacks() {
    app::FrameworkCallbacks callbacks;
    callbacks.deviceCreated = [](gfx::GfxDevice& device, const gfx::BackBufferDesc&) {
        gfx::SetCurrentDevice(&device);
        return true;
    };
    callbacks.frameMove = [this](gfx::GfxDevice&, double time, float) { FrameMove(time); };
    callbacks.frameRender = [this](gfx::GfxDevice& device, double, float) { FrameRender(device); };
    callbacks.deviceLost = [this] {
        if (ready_ && document_.slideShow) document_.slideShow->OnLostDevice();
    };
    callbacks.deviceReset = [this](gfx::GfxDevice& device, const gfx::BackBufferDesc&) {
        DeviceReset(device);
        return true;
    };
    framework_.SetCallbacks(std::move(callbacks));
}

// Bump mapping and signed two-channel textures: the water and flame layers need both.
bool Player::DeviceAcceptable(const gfx::GfxDevice& device, gfx::Format, bool) {
    return device.Caps().bumpEnvMap && device.CanCreateTexture(gfx::Format::V8U8, gfx::Usage::None);
}

void Player::LoadScene(std::span<const std::uint8_t> bytes) {
    document_ = LoadSceneDocument(bytes);
    document_.slideShow->PrepareSlides();
    document_.slideShow->StartSlides();
}

void Player::ShowWindow() { framework_.ShowWindow(); }

void Player::FrameMove(double time) {
    if (ready_ && document_.slideShow) document_.slideShow->Update(static_cast<float>(time));
}

void Player::FrameRender(gfx::GfxDevice& device) {
    if (!ready_ || !document_.slideShow) return;
    if (device.BeginScene()) {
        device.Clear(gfx::ClearFlags::Target, kOpaqueBlack, 1.0f, 0);
        document_.slideShow->Render();
    }
    device.EndScene();
}

// A reset returns every state to its default: the alpha mask is set again with the rest.
void Player::DeviceReset(gfx::GfxDevice& device) {
    if (!ready_) return;
    MaskAlphaWrites(device);
    if (document_.slideShow) document_.slideShow->OnResetDevice();
}

bool Player::ReadFrame(std::vector<std::uint8_t>& rgba, std::uint32_t& width, std::uint32_t& height) {
    gfx::GfxDevice* device = framework_.Device();
    if (device == nullptr || !device->ReadBackBuffer(rgba)) return false;
    const gfx::BackBufferDesc desc = device->GetBackBufferDesc();
    width = desc.width;
    height = desc.height;
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4) rgba[alpha] = 0xff;
    return true;
}
