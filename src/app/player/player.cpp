#include "app/player/player.h"

#include <algorithm>
#include <cmath>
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

PlayerSettings PlayerInNewWindow(os::window::WindowSettings window) {
    window.title = Player::kWindowTitle;
    PlayerSettings settings;
    settings.width = window.width;
    settings.height = window.height;
    settings.makeWindow = [window](std::string& error) { return os::window::Window::Create(window, error); };
    return settings;
}

MusicFactory MusicKeptIn(std::unique_ptr<AudioPlaylist>& keeper, AudioOptions options) {
    return [&keeper, options](std::ostream& diagnostics) -> AudioPlaylist& {
        keeper = std::make_unique<AudioPlaylist>(options, diagnostics);
        return *keeper;
    };
}

Player::Player(PlayerSettings settings)
    : settings_(std::move(settings)), renderScale_(HeldRenderScale(settings_.renderScale)) {
    if (settings_.fixedFramesPerSecond > 0.0) {
        framework_.SetTimeBase(std::make_unique<os::window::FixedStepTimeBase>(settings_.fixedFramesPerSecond));
    }
}

// The scene and its resources go before the device they hold objects of.
Player::~Player() {
    crossfade_.End();
    document_ = {};
    resources_.reset();
    shelved_.reset();
}

bool Player::StartGraphics(std::string& error) {
    RegisterCallbacks();
    if (!settings_.makeWindow) {
        error = "the player was given no way to make its window";
        return false;
    }
    if (!framework_.AdoptWindow(settings_.makeWindow(error))) return false;
    const auto modify = [this](os::window::DeviceSettings& device, const gfx::DeviceCaps&) {
        SizeBackBuffer(device);
        return true;
    };
    os::window::DeviceSettings device;
    device.width = settings_.width;
    device.height = settings_.height;
    device.windowed = !framework_.GetWindow()->Fullscreen();
    if (settings_.sharesWith != nullptr) device.shareWith = settings_.sharesWith->framework_.Device();
    if (!framework_.CreateDevice(device, DeviceAcceptable, modify, error)) return false;
    MaskAlphaWrites(*framework_.Device());
    if (settings_.makeMusic) music_ = &settings_.makeMusic(Diagnostics());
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
        crossfade_.End();  // its target is the device's: the fade is cut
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

void Player::ShowDocument(SceneDocument document, double crossfadeSeconds, DecodedPictures pictures,
                          std::shared_ptr<ShelvedDocument> shelved) {
    musicFading_ = false;
    if (crossfadeSeconds > 0.0 && document_.slideShow && context_.device != nullptr) {
        musicFading_ = crossfade_.Begin(std::move(document_), std::move(resources_), *context_.device, crossfadeSeconds, context_.time);
    }
    document_ = std::move(document);
    std::shared_ptr<ResolvedResources> others = shelved ? shelved->objects.lock() : nullptr;
    resources_ = std::make_unique<ResourceResolver>(*document_.resources, context_.device, std::move(pictures), std::move(others));
    // What this player loaded serves the next player from now on, unless it used another's.
    if (shelved && context_.device != nullptr && !resources_->UsesOthersLoad()) shelved->objects = resources_->Shared();
    shelved_ = std::move(shelved);
    if (!settings_.quiet) {
        resources_->SetWarnings([this](const std::string& line) { Diagnostics() << "lumoraplay: " << line << '\n'; });
    }
    context_.resources = resources_.get();
    document_.slideShow->PrepareSlides(context_);
    if (music_) music_->StartMusic(document_.slideShow->audioItems);
    document_.slideShow->StartSlides(context_);
    if (settings_.scaling) ApplyScaling(*settings_.scaling);
    if (music_ && !musicFading_) music_->SetVolume(os::audio::kVolumeFull);
    if (musicFading_) FadeMusicIn();
}

// The music's level follows the crossfade's progress as a gain (20 dB a decade), full at its end.
void Player::FadeMusicIn() {
    const float progress = crossfade_.Progress(context_.time);
    musicFading_ = crossfade_.Active() && progress < 1.0f;
    if (!music_) return;
    const double level = progress > 0.0f ? 2000.0 * std::log10(progress) : os::audio::kVolumeSilent;
    music_->SetVolume(musicFading_ ? static_cast<std::int32_t>(std::max<double>(level, os::audio::kVolumeSilent)) : os::audio::kVolumeFull);
}

os::window::WindowEvents Player::PumpEvents() {
    os::window::WindowEvents events = framework_.PumpEvents();
    for (const std::int32_t code : events.appEvents) {
        if (music_ && code == os::audio::kAudioAppEvent) music_->OnAudioMessage();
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

void Player::SetRenderScale(double scale) {
    renderScale_ = HeldRenderScale(scale);
    if (framework_.Device() != nullptr) framework_.RequestOutputSize(outputWidth_, outputHeight_);
}

// A window on a display gives the back buffer its drawable size (the whole screen when
// full-screen); a headless one keeps the size asked for. The render scale takes its fraction,
// and the window's system scales the frames up where it can (the device does otherwise).
void Player::SizeBackBuffer(os::window::DeviceSettings& device) {
    os::window::Window* shown = framework_.GetWindow();
    if (shown != nullptr && !shown->Headless()) {
        device.width = shown->DrawableWidth();
        device.height = shown->DrawableHeight();
    }
    outputWidth_ = device.width;
    outputHeight_ = device.height;
    device.width = ScaledSide(outputWidth_, renderScale_);
    device.height = ScaledSide(outputHeight_, renderScale_);
    if (shown != nullptr) shown->ScaleFramesUpFrom(device.width, device.height);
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
    if (music_) music_->SetPaused(paused_);
}

void Player::ToggleMute() {
    if (music_) music_->SetMuted(!music_->Muted());
}

void Player::ChangeVolume(int percent) {
    if (music_) music_->SetUserVolume(music_->UserVolume() + percent);
}

void Player::FrameMove(double time) {
    if (!ready_ || !document_.slideShow) return;
    context_.time = static_cast<float>(time);
    crossfade_.Update(context_.time);
    if (musicFading_) FadeMusicIn();
    document_.slideShow->Update(context_);
}

void Player::FrameRender(gfx::GfxDevice& device) {
    if (!ready_ || !document_.slideShow) return;
    if (device.BeginScene()) {
        crossfade_.RenderOutgoing(device);
        device.Clear(gfx::ClearFlags::Target, kOpaqueBlack, 1.0f, 0);
        document_.slideShow->Render(context_);
        crossfade_.Blend(device, context_.time);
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
