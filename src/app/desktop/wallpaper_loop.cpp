#include "app/desktop/wallpaper_loop.h"

#include <algorithm>

#include "app/desktop/drawn_frame_report.h"
#include "app/desktop/idle_governor.h"
#include "app/desktop/wallpaper_options.h"
#include "app/player/document_source.h"
#include "app/player/frame_pacer.h"
#include "app/player/startup_failure.h"
#include "os/window/quit_signals.h"
#include "platform/text/shown_text.h"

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

// The scenes stand still while every view is hidden or `paused`, and move again once neither
// holds; a view held by a controller stands still until it lets go.
void PauseWhenAllHidden(const std::vector<WallpaperView*>& views, bool paused) {
    const bool allHidden =
        paused || std::all_of(views.begin(), views.end(), [](const WallpaperView* view) { return view->hidden; });
    for (WallpaperView* view : views) {
        const bool still = allHidden || view->held;
        if (view->player->Paused() == still) continue;
        view->MakeCurrent();
        view->player->SetPaused(still);
    }
}

// The governor's buses among the sources while the loop runs: Follow reads their news at the next
// turn, so a readable bus only has to wake the loop.
class IdleBusSources {
public:
    IdleBusSources(EventSources& sources, const IdleGovernor& idle) : sources_(sources) {
        for (const pollfd& bus : idle.Fds()) {
            sources_.Add(bus.fd, [] {});
            fds_.push_back(bus.fd);
        }
    }
    ~IdleBusSources() {
        for (const int fd : fds_) sources_.Remove(fd);
    }
    IdleBusSources(const IdleBusSources&) = delete;
    IdleBusSources& operator=(const IdleBusSources&) = delete;

private:
    EventSources& sources_;
    std::vector<int> fds_;
};

}  // namespace

int RunWallpaperLoop(WallpaperDesktop& desktop, IdleGovernor& idle, std::ostream* verbose, EventSources* sources) {
    double framesPerSecond = idle.FramesPerSecond();
    FramePacer pacer(framesPerSecond);
    DrawnFrameReport report(verbose);
    EventSources none;
    EventSources& others = sources != nullptr ? *sources : none;
    const IdleBusSources buses(others, idle);
    while (!os::window::QuitSignalled()) {
        const WallpaperDesktop::Next next = desktop.Follow();
        if (next != WallpaperDesktop::Next::Draw) return next == WallpaperDesktop::Next::End ? 0 : 1;
        const std::vector<WallpaperView*> views = desktop.Views();
        idle.Follow(views);
        if (idle.FramesPerSecond() != framesPerSecond) pacer = FramePacer(framesPerSecond = idle.FramesPerSecond());
        PauseWhenAllHidden(views, idle.Paused());
        const bool drawn = !idle.Paused() && DrawViews(views);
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

int PlayStartedWallpaper(std::unique_ptr<WallpaperDesktop> wallpaper, const WallpaperOptions& options, std::ostream& err) {
    if (!wallpaper) return os::window::QuitSignalled() ? os::window::QuitSignalStatus() : 1;
    IdleGovernor idle = IdleGovernorFor(options, err);
    return RunWallpaperLoop(*wallpaper, idle, options.verbose ? &err : nullptr);
}

bool StartView(WallpaperView& view, const std::optional<std::string>& document, DocumentShelf& shelf, bool verbose,
               std::ostream& err) {
    if (!StartPlayer(*view.player, {.document = document, .showBox = false}, err, &shelf)) return false;
    if (verbose) SayWhenSharing(view, DocumentName(document), err);
    return true;
}

void SayWhenSharing(const WallpaperView& view, const std::string& documentName, std::ostream& err) {
    if (!view.player->SharesLoad()) return;
    err << "lumoraplay: output " << platform::ShownText(view.output) << " shares the pictures and meshes of " << documentName
        << " with another output\n";
}
