#pragma once
// The desktop daemon: the config's rule on every monitor (X11) or output (Wayland), each with its
// own player, on the desktop the session has. It wraps that desktop for the wallpaper loop and
// adds, each turn, what the config asks for over time:
//
//   - a playlist's next document is read and parsed on a worker while the current one plays, and
//     put on show between two frames once it is ready; outputs that show the same document share
//     one reading of it and one set of its pictures and meshes (document_shelf.h);
//   - a monitor that comes gets its own rule, else the "*" rule; one with neither shows nothing;
//   - the config is read again on SIGHUP and when its file is written or replaced; only outputs
//     whose rule (or playlist's documents) changed start again, each reading its new document
//     on a worker as a playlist does (those left with nothing to show are closed, those that
//     gain a rule opened), and a config with errors leaves the last good one playing, with
//     every error on the log;
//   - the controls of DaemonControl, between two frames.
//
// Changing the global settings remakes every output (but the volume, which is heard at once; a
// controller's volume holds until the file changes its own); a new frame-rate cap ends the loop with
// TakeRestart() so that the command runs it again at the new pace.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/daemon/config_watch.h"
#include "app/desktop/daemon/daemon_config.h"
#include "app/desktop/daemon/daemon_control.h"
#include "app/desktop/daemon/document_load.h"
#include "app/desktop/daemon/hangup_signal.h"
#include "app/desktop/daemon/output_show.h"
#include "app/desktop/event_sources.h"
#include "app/desktop/wallpaper_loop.h"

class WallpaperDaemon final : public WallpaperDesktop, public DaemonControl {
public:
    // With `role` PlainWindow it plays on Wayland in plain windows, for the GNOME Shell extension.
    WallpaperDaemon(std::filesystem::path configPath, bool verbose, EventSources& sources, std::ostream& err,
                    os::desktop::WaylandRole role = os::desktop::WaylandRole::LayerSurface);
    ~WallpaperDaemon() override;

    // Reads the config and opens the desktop (Wayland when the session has it); false, said on
    // err, when either fails.
    bool Start();
    double FramesPerSecond() const { return config_.settings.framesPerSecond; }
    // What every output plays with now: the config's settings and the controllers' volume and mute.
    const WallpaperOptions& Options() const { return options_; }
    // True once when the loop ended for a new frame-rate cap, not for good.
    bool TakeRestart() { return std::exchange(restart_, false); }

    WallpaperDesktop::Next Follow() override;
    void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) override;
    std::vector<WallpaperView*> Views() override { return desktop_->Views(); }
    void Remake(const std::function<bool(const std::string& output)>& changed) override;
    DocumentShelf& Shelf() override { return desktop_->Shelf(); }

    DaemonStatus Status() const override;
    bool Pause(std::string_view output, std::string& error) override;
    bool Resume(std::string_view output, std::string& error) override;
    bool Toggle(std::string_view output, std::string& error) override;
    bool Next(std::string_view output, std::string& error) override;
    bool Previous(std::string_view output, std::string& error) override;
    bool Set(std::string_view output, std::string_view sceneOrPlaylist, std::string& error) override;
    bool SetVolume(int percent, std::string& error) override;
    bool SetMuted(bool muted, std::string& error) override;
    bool Reload(std::string& error) override;
    void OnChange(std::function<void()> changed) override { changed_ = std::move(changed); }

private:
    using Clock = std::chrono::steady_clock;

    // One output's show, and the document it is reading next.
    struct OutputState {
        explicit OutputState(OutputShow shown) : show(std::move(shown)) {}

        OutputShow show;
        std::unique_ptr<DocumentLoad> next;
        std::size_t failures = 0;  // documents in a row that could not be read
    };

    std::optional<std::string> DocumentFor(const std::string& output);
    const OutputRule* RuleFor(const std::string& output) const;
    // The output's rule with its documents found; none when it has no rule. `skipped` collects
    // the playlist items left out.
    std::optional<OutputSource> SourceFor(const std::string& output, std::vector<std::string>* skipped) const;
    bool ChangedOnReload(const std::string& output) const;
    void ApplySettings();
    // The volume in force: the controllers' since the file last changed it, else the file's.
    int Volume() const;
    void HearVolume(int percent);
    // Starts again the outputs whose rule changed, in place where they keep a view.
    void ApplyRules();
    std::vector<std::string> ReloadInPlace();

    void TakeHangup();
    void TakeConfigNews();
    bool PlaylistsWaiting() const;
    void AdvancePlaylists();
    void PutOnShow(WallpaperView& view, OutputState& state);
    // Starts reading the document `step` places on, or following another output's reading of it.
    void StartLoad(OutputState& state, int step);
    // Another output's load of `document` under way; null when there is none.
    const DocumentLoad* LoadUnderWay(const std::string& document) const;

    // The views an output name picks (every view for an empty name); false with `error` when it
    // names no output.
    bool Pick(std::string_view output, std::vector<WallpaperView*>& views, std::string& error) const;
    bool Hold(std::string_view output, std::optional<bool> held, std::string& error);
    bool StepPlaylist(std::string_view output, int step, std::string& error);
    void Changed();

    std::filesystem::path configPath_;
    bool verbose_;
    os::desktop::WaylandRole role_;
    EventSources& sources_;
    std::ostream& err_;
    DaemonConfig config_;
    std::map<std::string, OutputRule, std::less<>> overrides_;  // Set's, until the next reload
    WallpaperOptions options_;                                   // what the desktop plays with
    std::unique_ptr<WallpaperDesktop> desktop_;
    std::map<std::string, OutputState, std::less<>> states_;  // by output
    std::set<std::string> toldNothing_;  // outputs said to show nothing under this config
    std::unique_ptr<ConfigWatch> watch_;
    HangupSignal hangup_;
    bool restart_ = false;
    bool muted_ = false;
    std::optional<int> askedVolume_;  // SetVolume's, until the file's volume changes
    std::function<void()> changed_;
};
