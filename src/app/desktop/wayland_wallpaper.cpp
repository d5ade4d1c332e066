#include "app/desktop/wayland_wallpaper.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/player/player.h"
#include "app/desktop/cover_policy.h"
#include "app/desktop/gnome_session.h"
#include "app/desktop/wallpaper_loop.h"
#include "platform/text/shown_text.h"

using os::desktop::LayerWindow;
using os::desktop::WaylandDesktop;
using os::desktop::WaylandPresentation;

namespace {

// An output whose compositor has asked for no frame for this long is taken as unseen: its scene
// and music may stand still. Shorter gaps are the compositor's own pace.
constexpr auto kUnseenAfter = std::chrono::seconds(1);

using Clock = std::chrono::steady_clock;

struct LayerView : WallpaperView {
    LayerWindow* surface = nullptr;  // the view's window as a layer surface
    Clock::time_point lastAsked = Clock::now();  // when the compositor last wanted a frame
    std::string coverReason;  // why another client's window covers its output; empty when none does
};

// LUMORAPLAY_WAYLAND_PRESENT=shm asks for shared memory where EGL would do, to try that path.
WaylandPresentation WantedPresentation() {
    const char* wanted = std::getenv("LUMORAPLAY_WAYLAND_PRESENT");
    return wanted != nullptr && std::string_view(wanted) == "shm" ? WaylandPresentation::SharedMemory : WaylandPresentation::Egl;
}

// What --verbose says about one output.
std::string PresentationLine(const WaylandDesktop& desktop, const std::string& output) {
    std::string line = "output " + platform::ShownText(output) + ": presenting through a ";
    line += desktop.Role() == os::desktop::WaylandRole::PlainWindow ? "plain window, " : "layer surface, ";
    if (desktop.Presentation() == WaylandPresentation::Egl) return line + "drawn with OpenGL through EGL";
    line += "drawn off-screen with OpenGL and shown through shared memory";
    return desktop.EglProblem().empty() ? line + " as asked" : line + " (" + desktop.EglProblem() + ")";
}

// What --verbose adds below render scale 1: who scales the frames up to the output.
std::string UpscaleText(const WaylandDesktop& desktop) {
    return desktop.ScalesFramesUp() ? "; scaled up by the compositor" : "; scaled up by the player (the compositor offers no viewporter)";
}

std::string OutputList(const std::vector<std::string>& outputs) {
    std::string list;
    for (const std::string& output : outputs) list += (list.empty() ? "" : ", ") + platform::ShownText(output);
    return list.empty() ? "none" : list;
}

class WaylandWallpaper final : public WallpaperDesktop {
public:
    WaylandWallpaper(const WallpaperOptions& options, std::unique_ptr<WaylandDesktop> desktop, std::ostream& err)
        : options_(options), desktop_(std::move(desktop)), err_(err) {}

    // A player for each output asked for; false (said on err) when a named output does not exist
    // or a player cannot start.
    bool Start() {
        const std::vector<std::string> outputs = desktop_->Outputs();
        for (const std::string& name : options_.outputs) {
            if (std::find(outputs.begin(), outputs.end(), name) != outputs.end()) continue;
            err_ << "lumoraplay: no output is named \"" << platform::ShownText(name) << "\"; the outputs are: " << OutputList(outputs) << '\n';
            return false;
        }
        for (const std::string& output : WantedOutputs()) {
            if (AddView(output)) continue;
            // The daemon's outputs are each on their own: one that cannot play leaves the others.
            if (!options_.documentFor) return false;
            err_ << "lumoraplay: output " << output << " stays without a background\n";
            refused_.push_back(output);
        }
        return true;
    }

    Next Follow() override {
        const os::desktop::WaylandEvents events = desktop_->Poll();
        if (events.lost) {
            err_ << "lumoraplay: the Wayland compositor went away\n";
            return Next::Fail;
        }
        DropClosedViews();
        if (events.outputsChanged) FollowOutputs();
        if (events.toplevelsChanged || coverStale_) FollowCoveringWindows();
        const Clock::time_point now = Clock::now();
        for (const auto& view : views_) {
            view->player->PumpEvents();
            const bool asked = view->surface->WantsFrame();
            if (asked) view->lastAsked = now;
            view->waiting = !asked;
            const bool unseen = !asked && now - view->lastAsked > kUnseenAfter;
            view->hidden = options_.pauseWhenCovered && (unseen || !view->coverReason.empty());
        }
        return Next::Draw;
    }

    // Which outputs the other clients' windows cover, as the compositor tells their states (where
    // it does); with --verbose, each change is said.
    void FollowCoveringWindows() {
        coverStale_ = false;
        if (!options_.pauseWhenCovered || !desktop_->TellsToplevels()) return;
        std::vector<CoverMonitor> monitors;
        for (const auto& view : views_) monitors.push_back({view->surface->Output(), {}});
        std::vector<CoverWindow> windows;
        for (const os::desktop::Toplevel& toplevel : desktop_->Toplevels()) {
            CoverWindow& window = windows.emplace_back();
            window.monitors = toplevel.outputs;
            window.fullScreen = toplevel.fullScreen;
            window.maximised = toplevel.maximised;
            window.minimised = toplevel.minimised;
        }
        const std::vector<std::string> reasons = CoverReasons(monitors, windows, std::nullopt, options_.cover);
        for (std::size_t i = 0; i < views_.size(); ++i) {
            LayerView& view = *views_[i];
            if (view.coverReason == reasons[i]) continue;
            view.coverReason = reasons[i];
            if (options_.verbose) err_ << "lumoraplay: output " << platform::ShownText(view.surface->Output()) << ": " << PauseLine(view.coverReason) << '\n';
        }
    }

    void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) override {
        desktop_->Wait(timeout, alsoWatched);
    }

    std::vector<WallpaperView*> Views() override { return ViewsOf(views_); }
    DocumentShelf& Shelf() override { return shelf_; }

    void Remake(const std::function<bool(const std::string& output)>& changed) override {
        DropViews(views_, [&](const LayerView& view) { return changed(view.surface->Output()); },
                  [](const LayerView& view) { return view.surface->Output(); }, true, err_);
        FollowOutputs();
    }

private:
    // The outputs named with --output, in that order, or every output; each once.
    std::vector<std::string> WantedOutputs() const {
        const std::vector<std::string> outputs = desktop_->Outputs();
        if (options_.outputs.empty()) return outputs;
        std::vector<std::string> wanted;
        for (const std::string& name : options_.outputs) {
            const bool present = std::find(outputs.begin(), outputs.end(), name) != outputs.end();
            if (present && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) wanted.push_back(name);
        }
        return wanted;
    }

    bool HasView(const std::string& output) const {
        return std::any_of(views_.begin(), views_.end(), [&](const auto& view) { return view->surface->Output() == output; });
    }

    // The first player plays the music; the others are silent. True without a view for an output
    // that is to show nothing.
    bool AddView(const std::string& output) {
        std::optional<std::string> document;
        if (!ChooseDocument(options_, output, document)) return true;
        std::string error;
        const LayerWindow* shareWith = views_.empty() ? nullptr : views_.front()->surface;
        std::unique_ptr<LayerWindow> window = desktop_->CreateBackground(output, options_.layer, shareWith, error);
        if (!window) {
            err_ << "lumoraplay: " << error << '\n';
            return false;
        }
        auto view = std::make_unique<LayerView>();
        view->output = output;
        view->window = window.get();
        view->surface = window.get();
        PlayerSettings settings;
        settings.width = window->DrawableWidth();
        settings.height = window->DrawableHeight();
        settings.makeWindow = [&window](std::string&) -> std::unique_ptr<os::window::Window> { return std::move(window); };
        settings.scaling = options_.scaling;
        settings.renderScale = options_.renderScale;
        settings.sharesWith = FirstPlayer(views_);
        const bool first = views_.empty();
        if (first) settings.makeMusic = MusicKeptIn(view->music, options_.audio);
        settings.quiet = options_.quiet || !first;
        view->player = std::make_unique<Player>(std::move(settings));
        if (!StartView(*view, document, shelf_, options_.verbose, err_)) return false;
        if (options_.verbose) {
            const std::string upscale = options_.renderScale < kLargestRenderScale ? UpscaleText(*desktop_) : "";
            err_ << "lumoraplay: " << PresentationLine(*desktop_, output) << upscale << '\n';
        }
        views_.push_back(std::move(view));
        coverStale_ = true;
        return true;
    }

    // Surfaces the compositor closed go; while their output stays, it stays without a background.
    void DropClosedViews() {
        DropLayerViews([&](const LayerView& view) {
            if (!view.surface->Closed()) return false;
            refused_.push_back(view.surface->Output());
            return true;
        });
    }

    // Drops the views `gone` picks, passing their music on.
    template <class Gone>
    void DropLayerViews(Gone gone) {
        DropViews(views_, gone, [](const LayerView& view) { return view.surface->Output(); }, options_.quiet, err_);
    }

    // Surfaces of outputs that went are closed, new outputs get theirs.
    void FollowOutputs() {
        const std::vector<std::string> outputs = desktop_->Outputs();
        const auto present = [&](const std::string& name) { return std::find(outputs.begin(), outputs.end(), name) != outputs.end(); };
        DropLayerViews([&](const LayerView& view) { return !present(view.surface->Output()); });
        std::erase_if(refused_, [&](const std::string& name) { return !present(name); });
        for (const std::string& output : WantedOutputs()) {
            if (HasView(output) || std::find(refused_.begin(), refused_.end(), output) != refused_.end()) continue;
            if (!AddView(output)) {
                err_ << "lumoraplay: output " << platform::ShownText(output) << " stays without a background\n";
                refused_.push_back(output);
            }
        }
    }

    const WallpaperOptions& options_;
    std::unique_ptr<WaylandDesktop> desktop_;  // outlives the views, whose surfaces it made
    std::ostream& err_;
    DocumentShelf shelf_;  // the views' documents
    std::vector<std::unique_ptr<LayerView>> views_;
    std::vector<std::string> refused_;  // outputs whose surface the compositor closed or refused
    bool coverStale_ = true;  // the views' cover reasons are to be worked out again
};

}  // namespace

std::unique_ptr<WallpaperDesktop> StartWaylandWallpaper(const WallpaperOptions& options, std::ostream& err) {
    std::string error;
    std::unique_ptr<WaylandDesktop> desktop = WaylandDesktop::Open(WantedPresentation(), error, options.role);
    if (!desktop) {
        const bool onGnome = options.role == os::desktop::WaylandRole::LayerSurface && InGnomeSession();
        err << "lumoraplay: " << error << (onGnome ? std::string("; ") + kGnomeShellHint : std::string()) << '\n';
        return nullptr;
    }
    auto wallpaper = std::make_unique<WaylandWallpaper>(options, std::move(desktop), err);
    if (!wallpaper->Start()) return nullptr;
    return wallpaper;
}

int RunWaylandWallpaper(const WallpaperOptions& options, std::ostream& err) {
    return PlayStartedWallpaper(StartWaylandWallpaper(options, err), options, err);
}
