/*
 * Applies the idle rules to the views once per turn of the wallpaper loop. Follow lets the watch
 * take its news, decides a new verdict_ and compares it with the previous one, so changes are said
 * and render scales set just when something differs, while the music level moves a step toward its
 * target. Paused and FramesPerSecond read the same verdict_, so the loop asks them after Follow.
 * Stopping the scenes themselves is the loop's work.
 */
#include "app/desktop/idle_governor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/desktop/wallpaper_loop.h"
#include "app/desktop/wallpaper_options.h"

namespace {

constexpr double kFadeSeconds = 1.5;  // from full to silent, or back

// "scene clock 12.345 s": the first view's frame time, without touching the stream's format.
std::string SceneClock(const std::vector<WallpaperView*>& views) {
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "scene clock %.3f s", views.empty() ? 0.0 : views.front()->player->Context().time);
    return text.data();
}

AudioPlaylist* MusicOf(const std::vector<WallpaperView*>& views) {
    for (WallpaperView* view : views) {
        if (view->music) return view->music.get();
    }
    return nullptr;
}

}  // namespace

// Narrows a copy of the rules before the watch sees them, so a rule turned off here is not
// listened for either; with both off, the session bus is not opened.
IdleGovernor IdleGovernorFor(const WallpaperOptions& options, std::ostream& err) {
    IdleRules rules = options.idle;
    if (options.screensaver) rules.pauseWhenLocked = false;  // it runs while the screen is locked
    if (options.audio.silent) rules.fadeForOtherPlayers = false;  // no music to fade
    const IdleBase base{options.framesPerSecond, options.renderScale};
    std::ostream* verbose = options.verbose ? &err : nullptr;
    return IdleGovernor(rules, base, verbose, verbose);
}

// watch_ is declared before verdict_, so it is built first and the first verdict already rests on
// a reading. Say then compares it with a default verdict and reports just what differs from plain
// drawing.
IdleGovernor::IdleGovernor(const IdleRules& rules, IdleBase base, std::ostream* verbose, std::ostream* notes)
    : rules_(rules), base_(base), verbose_(verbose), watch_(rules, notes), verdict_(DecideIdle(rules, watch_.State())) {
    if (verbose_ != nullptr) Say(IdleVerdict{}, {});
}

double IdleGovernor::FramesPerSecond() const {
    if (!verdict_.reduce) return base_.framesPerSecond;
    // A base of zero or less would win the min below, so the reduced rate is given directly.
    // Otherwise 30 becomes 10 and 5 stays 5.
    if (base_.framesPerSecond <= 0.0) return kReducedFramesPerSecond;
    return std::min(base_.framesPerSecond, kReducedFramesPerSecond);
}

void IdleGovernor::Follow(const std::vector<WallpaperView*>& views) {
    // Set by Say on an earlier turn: the loop draws after Follow, so the clock is told one turn
    // late.
    if (reportFirstFrame_ && verbose_ != nullptr) {
        *verbose_ << "lumoraplay: drawing again; " << SceneClock(views) << '\n';
    }
    reportFirstFrame_ = false;
    watch_.Follow();
    const IdleVerdict before = verdict_;
    verdict_ = DecideIdle(rules_, watch_.State());
    if (verdict_ != before) Say(before, views);
    for (WallpaperView* view : views) view->idleRule = verdict_.pauseReason;
    if (views != scaledViews_ || verdict_.reduce != before.reduce) ApplyScale(views, verdict_.reduce != before.reduce);
    StepMusic(views);
}

void IdleGovernor::Say(const IdleVerdict& before, const std::vector<WallpaperView*>& views) {
    if (verbose_ == nullptr) return;
    std::ostream& out = *verbose_;
    if (verdict_.pauseReason != before.pauseReason) {
        if (!verdict_.pauseReason.empty()) {
            out << "lumoraplay: paused: " << verdict_.pauseReason << "; " << SceneClock(views) << '\n';
        } else {
            reportFirstFrame_ = true;
        }
    }
    if (verdict_.reduce != before.reduce) {
        out << (verdict_.reduce ? "lumoraplay: drawing lighter: on battery\n" : "lumoraplay: drawing at full weight\n");
    }
    if (verdict_.quietReason != before.quietReason) {
        if (verdict_.quietReason.empty()) {
            out << "lumoraplay: music back\n";
        } else {
            out << "lumoraplay: music faded: " << verdict_.quietReason << '\n';
        }
    }
}

void IdleGovernor::ApplyScale(const std::vector<WallpaperView*>& views, bool reduceChanged) {
    const double scale = verdict_.reduce ? std::min(base_.renderScale, kReducedRenderScale) : base_.renderScale;
    for (WallpaperView* view : views) {
        const bool fresh = std::find(scaledViews_.begin(), scaledViews_.end(), view) == scaledViews_.end();
        // A view not seen before needs the call just while reduced. A base scale of 1.0 then
        // becomes 0.5, and 0.25 stays.
        if (!reduceChanged && !(fresh && verdict_.reduce)) continue;
        view->MakeCurrent();
        view->player->SetRenderScale(scale);
    }
    scaledViews_ = views;
}

void IdleGovernor::StepMusic(const std::vector<WallpaperView*>& views) {
    const auto now = std::chrono::steady_clock::now();
    // A turn 30 ms after the last moves the level by 0.02. lastStep_ advances even without music,
    // so that time does not turn into one big step later.
    const double step = std::chrono::duration<double>(now - lastStep_).count() / kFadeSeconds;
    lastStep_ = now;
    AudioPlaylist* music = MusicOf(views);
    if (music == nullptr) return;
    // The mute rule silences for good; muting without it is left to the keys and the controllers.
    if (rules_.mute && !music->Muted()) music->SetMuted(true);
    // The min and max below stop exactly on the target, so this equality is reached and the calls
    // end.
    if (musicLevel_ == verdict_.musicLevel) return;
    musicLevel_ = musicLevel_ < verdict_.musicLevel ? std::min(verdict_.musicLevel, musicLevel_ + step)
                                                    : std::max(verdict_.musicLevel, musicLevel_ - step);
    music->SetQuietLevel(musicLevel_);
}
