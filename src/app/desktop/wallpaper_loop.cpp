#include "app/desktop/wallpaper_loop.h"

#include <algorithm>

#include "app/desktop/drawn_frame_report.h"
#include "app/player/frame_pacer.h"
#include "os/window/quit_signals.h"

namespace {

// While nothing can be drawn, how long the loop sleeps between looks at a quit signal.
constexpr auto kIdleWait = std::chrono::milliseconds(500);

// Draws every view that may be drawn; false when none was.
bool DrawViews(const std::vector<WallpaperView*>& views) {
    bool drawn = false;
    for (WallpaperView* view : views) {
        if (view->hidden || view->waiting) continue;
        view->MakeCurrent();
        view->player->RenderFrame();
        drawn = true;
    }
    return drawn;
}

// The scenes stand still while every view is hidden, and move again once one is not; a view held
// by a controller stands still until it lets go.
void PauseWhenAllHidden(const std::vector<WallpaperView*>& views) {
    const bool allHidden = std::all_of(views.begin(), views.end(), [](const WallpaperView* view) { return view->hidden; });
    for (WallpaperView* view : views) {
        const bool still = allHidden || view->held;
        if (view->player->Paused() == still) continue;
        view->MakeCurrent();
        view->player->SetPaused(still);
    }
}

}  // namespace

int RunWallpaperLoop(WallpaperDesktop& desktop, double framesPerSecond, std::ostream* verbose, EventSources* sources) {
    FramePacer pacer(framesPerSecond);
    DrawnFrameReport report(verbose);
    EventSources none;
    EventSources& others = sources != nullptr ? *sources : none;
    while (!os::window::QuitSignalled()) {
        const WallpaperDesktop::Next next = desktop.Follow();
        if (next != WallpaperDesktop::Next::Draw) return next == WallpaperDesktop::Next::End ? 0 : 1;
        const std::vector<WallpaperView*> views = desktop.Views();
        const bool drawn = DrawViews(views);
        PauseWhenAllHidden(views);
        if (!drawn) {
            desktop.Wait(kIdleWait, others.Watched());
            others.RunReady();
            pacer.Restart();
            continue;
        }
        report.FrameDrawn();
        others.WaitUntil(pacer.NextFrameDue());
    }
    return 0;
}

