#include "app/desktop/wallpaper_loop.h"

#include <algorithm>

#include "app/desktop/drawn_frame_report.h"
#include "app/desktop/idle_governor.h"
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

// The scenes stand still while every view is hidden or `paused`, and move again once neither holds.
void PauseWhenAllHidden(const std::vector<WallpaperView*>& views, bool paused) {
    const bool allHidden =
        paused || std::all_of(views.begin(), views.end(), [](const WallpaperView* view) { return view->hidden; });
    for (WallpaperView* view : views) {
        if (view->player->Paused() == allHidden) continue;
        view->MakeCurrent();
        view->player->SetPaused(allHidden);
    }
}

}  // namespace

int RunWallpaperLoop(WallpaperDesktop& desktop, IdleGovernor& idle, std::ostream* verbose) {
    double framesPerSecond = idle.FramesPerSecond();
    FramePacer pacer(framesPerSecond);
    DrawnFrameReport report(verbose);
    while (!os::window::QuitSignalled()) {
        const WallpaperDesktop::Next next = desktop.Follow();
        if (next != WallpaperDesktop::Next::Draw) return next == WallpaperDesktop::Next::End ? 0 : 1;
        const std::vector<WallpaperView*> views = desktop.Views();
        idle.Follow(views);
        if (idle.FramesPerSecond() != framesPerSecond) pacer = FramePacer(framesPerSecond = idle.FramesPerSecond());
        PauseWhenAllHidden(views, idle.Paused());
        const bool drawn = !idle.Paused() && DrawViews(views);
        if (!drawn) {
            desktop.Wait(kIdleWait, idle.Fds());
            pacer.Restart();
            continue;
        }
        report.FrameDrawn();
        pacer.WaitForNextFrame();
    }
    return 0;
}

