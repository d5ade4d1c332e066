#include "app/player/player.h"

#include <iostream>

#include "os/window/time_base.h"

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
        framework_.SetTimeBase(std::make_unique<os::window::FixedStepTimeBase>(settings_.fixedFramesPerSecond));
    }
}

// The scene and its resources go before the device they hold objects of.
Player::~Player() {
    audio_.reset();
    document_ = {};
    resources_.reset();
}

bool Player::StartGraphics(std::string& error) {
    RegisterCallbacks();
    os::window::WindowSettings window;
    window.title = kWindowTitle;
    window.x = settings_.x;
    window.y = settings_.y;
    window.width = settings_.width;
    window.height = settings_.height;
    window.headless = settings_.headless;
    window.fullscreen = settings_.fullscreen;
    window.resizable = settings_.resizable;
    window.borderless = settings_.borderless;
    window.foreignWindow = settings_.foreignWindow;
    const bool windowMade = settings_.makeWindow ? framework_.AdoptWindow(settings_.makeWindow(error))
                                                 : framework_.CreateWindow(window, error);
    if (!windowMade) return false;
    // A window on a display gives the back buffer its drawable size (the whole screen when
    // full-screen); a headless one keeps the size asked for.
    const auto modify = [this](os::window::DeviceSettings& device, const gfx::DeviceCaps&) {
        const os::window::Window* shown = framework_.GetWindow();
        if (shown == nullptr || shown->Headless()) return true;
        device.width = shown->DrawableWidth();
        device.height = shown->DrawableHeight();
        return true;
    };
    os::window::DeviceSettings device;
    device.width = settings_.width;
    device.height = settings_.height;
    device.windowed = !settings_.fullscreen;
    if (!framework_.CreateDevice(device, DeviceAcceptable, modify, error)) return false;
    MaskAlphaWrites(*framework_.Device());
    if (settings_.audio) audio_ = std::make_unique<AudioPlaylist>(*settings_.audio, Diagnostics());
    ready_ = true;
    return true;
}

std::ostream& Player::Diagnostics() {
    static std::ostream nowhere(nullptr);
    return settings_.quiet ? nowhere : std::cerr;
}

void Player::RegisterCallbacks() {
    os::window::FrameworkCallbacks callbacks;
    callbacks.deviceCreated = [this](gfx::GfxDevice& device, const gfx::BackBufferDesc&) {
        context_.device = &device;
        return true;
    };
    callbacks.frameMove = [this](gfx::GfxDevice&, double time, float) { FrameMove(time); };
    callbacks.frameRender = [this](gfx::GfxDevice& device, double, float) { FrameRender(device); };
    callbacks.deviceLost = [this] {
        if (ready_ && document_.slideShow) document_.slideShow->OnLostDevice(context_);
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
    resources_ = std::make_unique<ResourceResolver>(*document_.resources, context_.device);
    if (!settings_.quiet) {
        resources_->SetWarnings([this](const std::string& line) { Diagnostics() << "lumoraplay: " << line << '\n'; });
    }
    context_.resources = resources_.get();
    document_.slideShow->PrepareSlides(context_);
    if (audio_) audio_->StartMusic(document_.slideShow->audioItems);
    document_.slideShow->StartSlides(context_);
    if (settings_.scaling) ApplyScaling(*settings_.scaling);
    if (audio_) audio_->SetVolume(os::audio::kVolumeFull);
}

os::window::WindowEvents Player::PumpEvents() {
    os::window::WindowEvents events = framework_.PumpEvents();
    for (const std::int32_t code : events.appEvents) {
        if (audio_ && code == os::audio::kAudioAppEvent) audio_->OnAudioMessage();
    }
    return events;
}

void Player::ShowWindow() { framework_.ShowWindow(); }

void Player::PlaceWindow(int x, int y, std::uint32_t width, std::uint32_t height) {
    os::window::Window* window = framework_.GetWindow();
    if (window == nullptr) return;
    window->Place(x, y, width, height);
    framework_.RequestOutputSize(window->DrawableWidth(), window->DrawableHeight());
}

void Player::MakeCurrent() {
    if (os::window::Window* window = framework_.GetWindow()) window->MakeCurrent();
}

std::uint64_t Player::NativeWindow() {
    const os::window::Window* window = framework_.GetWindow();
    return window == nullptr ? 0 : window->NativeId();
}

// Every slide's picture as asked, where the show starts them stretched.
void Player::ApplyScaling(PictureScaling scaling) {
    for (const auto& slide : document_.slideShow->slides) {
        if (slide && slide->layer) slide->layer->SetScaling(context_, scaling);
    }
}

void Player::ToggleFullscreen() {
    if (os::window::Window* window = framework_.GetWindow()) window->SetFullscreen(!window->Fullscreen());
}

void Player::LeaveFullscreen() {
    if (os::window::Window* window = framework_.GetWindow()) window->SetFullscreen(false);
}

void Player::SetPaused(bool paused) {
    paused_ = paused;
    framework_.SetPaused(paused_);
    if (audio_) audio_->SetPaused(paused_);
}

void Player::ToggleMute() {
    if (audio_) audio_->SetMuted(!audio_->Muted());
}

void Player::ChangeVolume(int percent) {
    if (audio_) audio_->SetUserVolume(audio_->UserVolume() + percent);
}

void Player::FrameMove(double time) {
    if (!ready_ || !document_.slideShow) return;
    context_.time = static_cast<float>(time);
    document_.slideShow->Update(context_);
}

void Player::FrameRender(gfx::GfxDevice& device) {
    if (!ready_ || !document_.slideShow) return;
    if (device.BeginScene()) {
        device.Clear(gfx::ClearFlags::Target, kOpaqueBlack, 1.0f, 0);
        document_.slideShow->Render(context_);
    }
    device.EndScene();
}

// A reset returns every state to its default: the alpha mask is set again with the rest.
void Player::DeviceReset(gfx::GfxDevice& device) {
    if (!ready_) return;
    MaskAlphaWrites(device);
    if (document_.slideShow) document_.slideShow->OnResetDevice(context_);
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
