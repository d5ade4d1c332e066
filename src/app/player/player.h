#pragma once
// The player: one window with its graphics device, the scene document and its slide show, and
// the frame callbacks that drive them. Start-up runs in a fixed order: the graphics first
// (window hidden), then the scene; the window is shown last.
//
// Each frame: the slide show moves to the frame time, then the back buffer is cleared to opaque
// black and the slide on show draws. Device loss and reset reach the slide show. The back
// buffer's alpha channel is never written, so frames read back are opaque.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/resource_resolver.h"
#include "app/player/audio_playlist.h"
#include "os/window/framework.h"
#include "render/frame_context.h"
#include "render/picture_fit.h"
#include "scene/scene_document.h"

struct PlayerSettings {
    int x = 0;  // window position on the screen
    int y = 0;
    std::uint32_t width = 0;  // window and back buffer, pixels
    std::uint32_t height = 0;
    bool fullscreen = false;
    bool headless = false;
    bool resizable = false;  // the back buffer follows the window's size
    bool borderless = false;
    std::uint64_t foreignWindow = 0;  // an existing X window to draw into; 0 opens a window
    // Makes the window to draw into in place of one of our own (a Wayland background surface);
    // null, saying why, when it cannot.
    std::function<std::unique_ptr<os::window::Window>(std::string& error)> makeWindow;
    // How every slide's picture meets the window; none leaves each layer as the show starts it.
    std::optional<PictureScaling> scaling;
    // Frames at fixed steps of 1 / framesPerSecond from time 0 when positive; real time otherwise.
    double fixedFramesPerSecond = 0.0;
    // The background music; none plays no sound at all.
    std::optional<AudioOptions> audio;
    bool quiet = false;  // warnings (pictures that do not load, no sound device) go unsaid
};

class Player {
public:
    static constexpr const char* kWindowTitle = "TessaraManager";

    explicit Player(PlayerSettings settings);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The window (hidden), the device and the audio. False, saying why, when the window or an
    // acceptable device cannot be made; without audio the player runs silent.
    bool StartGraphics(std::string& error);
    // Reads the document, resolves its resources on the device, prepares its slides, starts the
    // music (silent) and the slides, then turns the music up. Raises DocumentError (or another exception) when the scene cannot be
    // played.
    void LoadScene(std::span<const std::uint8_t> bytes);
    void ShowWindow();
    // Moves the window and gives the back buffer its new size from the next frame.
    void PlaceWindow(int x, int y, std::uint32_t width, std::uint32_t height);
    // The player's OpenGL context becomes current: before any other call when several players
    // share the thread, and before the player goes.
    void MakeCurrent();
    // The window's X id; 0 without one.
    std::uint64_t NativeWindow();

    // What the person at the window can change while it plays.
    void ToggleFullscreen();
    void LeaveFullscreen();
    // While paused, the picture and the music stand still.
    void TogglePause() { SetPaused(!paused_); }
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    void ToggleMute();
    // Changes the music volume by `percent` (held to 0..100).
    void ChangeVolume(int percent);

    // Takes the window's events; each audio event message moves the music on.
    os::window::WindowEvents PumpEvents();
    // One frame: move, draw, present. False when nothing was shown.
    bool RenderFrame() { return framework_.Render3DEnvironment(); }
    // One frame moved to its time but not drawn: what a frame costs without the drawing.
    bool MoveFrame() { return framework_.MoveFrame(); }
    // The last frame as opaque RGBA rows, top-down.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, std::uint32_t& width, std::uint32_t& height);

    // The music leaves this player, which goes silent; null when it plays none.
    std::unique_ptr<AudioPlaylist> TakeMusic() { return std::move(audio_); }
    // This player plays `music` on from where it is, taking its audio events from now on.
    void TakeOverMusic(std::unique_ptr<AudioPlaylist> music) { audio_ = std::move(music); }

    SlideShow* Show() { return document_.slideShow.get(); }
    FrameContext& Context() { return context_; }
    os::window::Framework& Framework() { return framework_; }

private:
    void RegisterCallbacks();
    // Standard error, or nowhere when quiet.
    std::ostream& Diagnostics();
    static bool DeviceAcceptable(const platform::gfx::GfxDevice& device, platform::gfx::Format backBufferFormat,
                                 bool windowed);
    void FrameMove(double time);
    void FrameRender(platform::gfx::GfxDevice& device);
    void DeviceReset(platform::gfx::GfxDevice& device);
    void ApplyScaling(PictureScaling scaling);

    PlayerSettings settings_;
    os::window::Framework framework_;
    SceneDocument document_;
    std::unique_ptr<ResourceResolver> resources_;
    FrameContext context_;
    std::unique_ptr<AudioPlaylist> audio_;
    bool ready_ = false;  // the callbacks stay inert until the graphics are up
    bool paused_ = false;
};
