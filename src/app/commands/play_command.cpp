/*
 * Plays a document in a window, from building the settings to the frame loop that ends on a close,
 * a quit key or a signal. RunPlay installs the signal handling first, starts the player, shows the
 * window only once that has succeeded, and then hands over to RunFrameLoop. Each turn of the loop
 * takes events, answers keys, draws and waits, in that order.
 */
#include "app/commands/play_command.h"

#include <memory>

#include "app/player/document_source.h"
#include "app/player/frame_pacer.h"
#include "app/player/player.h"
#include "app/player/startup_failure.h"
#include "os/window/quit_signals.h"

namespace {

constexpr int kVolumeStep = 10;  // percent

// A resizable window of its own; the music is kept in `music`.
PlayerSettings SettingsFor(const PlayOptions& options, std::unique_ptr<AudioPlaylist>& music) {
    os::window::WindowSettings window;
    const platform::WindowSize carried = CarriedWindowSize();
    window.width = static_cast<std::uint32_t>(options.window ? options.window->width : carried.width);
    window.height = static_cast<std::uint32_t>(options.window ? options.window->height : carried.height);
    // Without a position in the options, x and y keep the defaults of WindowSettings.
    if (options.window && options.window->hasPosition) {
        window.x = options.window->x;
        window.y = options.window->y;
    }
    window.fullscreen = options.fullscreen;
    window.resizable = true;
    PlayerSettings settings = PlayerInNewWindow(window);
    // `music` is held by reference here, so the caller's pointer must stay alive as long as the
    // player built from these settings.
    settings.makeMusic = MusicKeptIn(music, options.audio);
    settings.quiet = options.quiet;
    settings.renderScale = options.renderScale;
    return settings;
}

// Carries out the keys pressed; true when one of them asks to quit.
bool AnswerKeys(Player& player, const std::vector<os::window::Key>& keys) {
    using os::window::Key;
    // Keys are answered in the order they arrived; Q returns at once, so keys after it in the same
    // batch are dropped.
    for (const Key key : keys) {
        switch (key) {
            case Key::F11:
            case Key::F: player.ToggleFullscreen(); break;
            case Key::Escape: player.LeaveFullscreen(); break;
            case Key::Space: player.TogglePause(); break;
            case Key::M: player.ToggleMute(); break;
            case Key::Nine: player.ChangeVolume(-kVolumeStep); break;
            case Key::Zero: player.ChangeVolume(kVolumeStep); break;
            case Key::Q: return true;
        }
    }
    return false;
}

// Renders frames until the window closes or a quit signal arrives, at the pace asked for.
void RunFrameLoop(Player& player, double framesPerSecond) {
    FramePacer pacer(framesPerSecond);
    while (!os::window::QuitSignalled()) {
        const os::window::WindowEvents events = player.PumpEvents();
        // A close request wins over keys from the same batch, and neither way of quitting draws
        // another frame.
        if (events.quit || AnswerKeys(player, events.keys)) return;
        player.RenderFrame();
        pacer.WaitForNextFrame();
    }
}

}  // namespace

int RunPlay(const PlayOptions& options, std::ostream& err) {
    os::window::InstallQuitSignals();
    std::unique_ptr<AudioPlaylist> music;  // outlives the player that drives it
    Player player(SettingsFor(options, music));
    if (!StartPlayer(player, {.document = options.document, .showBox = !options.noDialog}, err)) {
        // The handlers are already installed while the player starts, so a start cut short by a
        // signal reports that signal's status instead of 1.
        return os::window::QuitSignalled() ? os::window::QuitSignalStatus() : 1;
    }
    player.ShowWindow();
    RunFrameLoop(player, options.framesPerSecond);
    return 0;
}
