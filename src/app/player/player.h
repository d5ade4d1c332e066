#pragma once
// The player: one window with its graphics device, the scene document and its slide show, and
// the frame callbacks that drive them. Start-up runs in a fixed order: the graphics first
// (window hidden), then the music, then the scene; the window is shown last.
//
// Each frame: the slide show moves to the frame time, then the back buffer is cleared to opaque
// black and the slide on show draws. Device loss and reset reach the slide show. The back
// buffer's alpha channel is never written, so frames read back are opaque.
//
// The player knows no window system and no desktop. Its window comes from the factory its
// settings give (a new window of its own, a headless one, an existing X window, a Wayland layer
// surface: the command or desktop that starts it decides), and the player owns it from then on.
// Its music comes from its settings too and stays with whoever made it, so that it can outlive
// the player; the player drives it (starts it with the scene, pauses it, takes its audio events,
// turns it up and down). The player never makes its window's OpenGL context current: whoever
// uses several contexts on one thread makes the window's current before calling the player.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/resource_resolver.h"
#include "app/player/audio_playlist.h"
#include "app/player/crossfade.h"
#include "app/player/document_shelf.h"
#include "app/player/render_scale.h"
#include "os/window/framework.h"
#include "render/frame_context.h"
#include "render/picture_fit.h"
#include "scene/scene_document.h"

// Makes the window the player draws into: hidden, with its OpenGL context current. Null, saying
// why, when it cannot.
using WindowFactory = std::function<std::unique_ptr<os::window::Window>(std::string& error)>;
// Makes the background music the player drives, reporting its problems on `diagnostics`; the
// maker keeps the music, which outlives the player.
using MusicFactory = std::function<AudioPlaylist&(std::ostream& diagnostics)>;

class Player;

struct PlayerSettings {
    WindowFactory makeWindow;  // called once, by StartGraphics
    // The back buffer, pixels, on a window that shows nowhere (headless); a window on a display
    // gives it its drawable size.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The back buffer's fraction of that size, each side (render_scale.h); held to 0.25..1.
    double renderScale = kLargestRenderScale;
    // How every slide's picture meets the window; none leaves each layer as the show starts it.
    std::optional<PictureScaling> scaling;
    // Frames at fixed steps of 1 / framesPerSecond from time 0 when positive; real time otherwise.
    double fixedFramesPerSecond = 0.0;
    // The background music, made once the graphics are up; none plays no sound at all.
    MusicFactory makeMusic;
    bool quiet = false;  // warnings (pictures that do not load, no sound device) go unsaid
    // A player (started) whose window's OpenGL context the new window's shares objects with, as
    // the window factory made it: the two devices then share resources, and so the pictures and
    // meshes of a document both show (document_shelf.h). Null: a device of its own.
    Player* sharesWith = nullptr;
};

// A player in a new window of its own, as `window` describes (headless when it says so), under
// the player's title; the back buffer asks for the window's size.
PlayerSettings PlayerInNewWindow(os::window::WindowSettings window);
// Music made from `options` into `keeper`, which holds it for as long as it plays.
MusicFactory MusicKeptIn(std::unique_ptr<AudioPlaylist>& keeper, AudioOptions options);

class Player {
public:
    static constexpr const char* kWindowTitle = "TessaraManager";

    explicit Player(PlayerSettings settings);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The window (hidden), the device and the music. False, saying why, when the window or an
    // acceptable device cannot be made; without a sound device the player runs silent.
    bool StartGraphics(std::string& error);
    // Reads the document, resolves its resources on the device, prepares its slides, starts the
    // music (silent) and the slides, then turns the music up. Raises DocumentError (or another
    // exception) when the scene cannot be played.
    void LoadScene(std::span<const std::uint8_t> bytes) { ShowDocument(LoadSceneDocument(bytes)); }
    // The same with a document already read (off the frame thread, say), in place of the one on
    // show: the new one's music starts. With `crossfadeSeconds`, the old one fades out over the
    // new one for that long (crossfade.h) and the new music fades in; the old one's resources go
    // at once otherwise, or when the fade ends.
    // `pictures` are the document's pictures decoded before (DecodeRecordPictures). With
    // `shelved`, the shelf's entry the document was read from, the pictures and meshes another
    // player made from it are used where this player's device shares them, and those made here
    // are left there for the others.
    void ShowDocument(SceneDocument document, double crossfadeSeconds = 0.0, DecodedPictures pictures = {},
                      std::shared_ptr<ShelvedDocument> shelved = nullptr);
    // True when the document on show uses the pictures and meshes another player made.
    bool SharesLoad() const { return resources_ && resources_->UsesOthersLoad(); }
    void ShowWindow();
    // Moves the window and gives the back buffer its new size from the next frame.
    void PlaceWindow(int x, int y, std::uint32_t width, std::uint32_t height);
    // From the next frame the scene draws at `scale` (held to 0.25..1) of the window's size: the
    // device is lost and reset to the new back-buffer size, as when the window is resized.
    void SetRenderScale(double scale);
    // The player drives `music` from now on, as it plays (it is not started again): its audio
    // events, pausing, muting and volume reach it. `music` outlives the player.
    void DriveMusic(AudioPlaylist& music) { music_ = &music; }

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
    // The last frame as opaque RGBA rows, top-down, at the back buffer's size (the render scale's
    // fraction of the window's).
    bool ReadFrame(std::vector<std::uint8_t>& rgba, std::uint32_t& width, std::uint32_t& height);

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
    void SizeBackBuffer(os::window::DeviceSettings& device);
    void FadeMusicIn();

    PlayerSettings settings_;
    os::window::Framework framework_;
    SceneDocument document_;
    std::unique_ptr<ResourceResolver> resources_;
    std::shared_ptr<ShelvedDocument> shelved_;  // the shelf's entry of the document on show, if any
    FrameContext context_;
    Crossfade crossfade_;             // the document going out, while it fades
    bool musicFading_ = false;        // the music comes up with the crossfade
    AudioPlaylist* music_ = nullptr;  // driven, not owned; null plays no sound
    bool ready_ = false;  // the callbacks stay inert until the graphics are up
    bool paused_ = false;
    double renderScale_;
    // The size the back buffer was last asked for, before the render scale.
    std::uint32_t outputWidth_ = 0;
    std::uint32_t outputHeight_ = 0;
};
