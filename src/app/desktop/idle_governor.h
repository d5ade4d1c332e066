#pragma once
// Brings the wallpaper's views to the idle verdict (idle_policy.h) from what the watchers see
// (idle_watch.h): standing still, drawing lighter, the music faded or muted; says each change on
// the verbose stream ("paused: on battery", "music faded: another player is playing").

#include <poll.h>

#include <chrono>
#include <ostream>
#include <vector>

#include "app/desktop/idle_policy.h"
#include "app/desktop/idle_watch.h"

struct WallpaperView;

// The wallpaper's own settings, which the verdict lowers and gives back.
struct IdleBase {
    double framesPerSecond = 30.0;
    double renderScale = 1.0;
};

struct WallpaperOptions;

class IdleGovernor {
public:
    // `verbose` says each change, `notes` each rule that is off; either may be null.
    IdleGovernor(const IdleRules& rules, IdleBase base, std::ostream* verbose, std::ostream* notes);

    // Takes the buses' news and brings `views` to the verdict; a step of the music's fade.
    void Follow(const std::vector<WallpaperView*>& views);
    bool Paused() const { return !verdict_.pauseReason.empty(); }
    // The frame-rate cap in force.
    double FramesPerSecond() const;
    std::vector<pollfd> Fds() const { return watch_.Fds(); }

private:
    void Say(const IdleVerdict& before, const std::vector<WallpaperView*>& views);
    void ApplyScale(const std::vector<WallpaperView*>& views, bool reduceChanged);
    void StepMusic(const std::vector<WallpaperView*>& views);

    IdleRules rules_;
    IdleBase base_;
    std::ostream* verbose_;
    IdleWatch watch_;
    IdleVerdict verdict_;
    double musicLevel_ = 1.0;
    std::chrono::steady_clock::time_point lastStep_ = std::chrono::steady_clock::now();
    std::vector<WallpaperView*> scaledViews_;  // the views the render scale in force was given to
    bool reportFirstFrame_ = false;            // drawing again: the next turn tells the scene's clock
};

// The governor of a wallpaper with these options: their rules and settings; with --verbose, each
// change and each rule that is off said on `err` (a machine without a battery is no news).
IdleGovernor IdleGovernorFor(const WallpaperOptions& options, std::ostream& err);
