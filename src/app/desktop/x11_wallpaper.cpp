#include "app/desktop/x11_wallpaper.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/cover_policy.h"
#include "app/desktop/wallpaper_loop.h"
#include "app/player/player.h"
#include "os/desktop/x_desktop.h"
#include "os/window/x11_window.h"
#include "platform/text/shown_text.h"

using os::desktop::DesktopEvents;
using os::desktop::Monitor;
using os::desktop::NativeWindow;
using os::desktop::Point;
using os::desktop::Rectangle;
using os::desktop::XDesktop;

namespace {

// How far the pointer may drift, in pixels on either axis, before a screensaver takes it for a
// hand on the mouse: a mouse on a table jitters by a pixel or two.
constexpr int kPointerJitter = 10;

// Where one player draws: a new background window over an area of the screen, or an existing
// window.
struct Surface {
    std::string monitor;        // the monitor it covers; empty for a span or an existing window
    Rectangle area;             // a new window's place and size
    NativeWindow existing = 0;  // an existing window, or 0
};

bool Names(const Monitor& monitor, const std::string& name) {
    return monitor.name == name || std::find(monitor.outputs.begin(), monitor.outputs.end(), name) != monitor.outputs.end();
}

std::string MonitorList(const std::vector<Monitor>& monitors) {
    std::string list;
    for (const Monitor& monitor : monitors) {
        list += (list.empty() ? "" : ", ") + platform::ShownText(monitor.name);
        for (const std::string& output : monitor.outputs) {
            if (output != monitor.name) list += " (" + platform::ShownText(output) + ")";
        }
    }
    return list;
}

// One window per monitor asked for (every monitor when none is named). Names that match no
// monitor are an error at start-up (`strict`), and skipped later: a monitor unplugged while
// playing leaves the others playing.
bool MonitorSurfaces(const WallpaperOptions& options, const XDesktop& desktop, bool strict,
                     std::vector<Surface>& surfaces, std::string& error) {
    const std::vector<Monitor> monitors = desktop.Monitors();
    if (options.span) {
        surfaces.push_back({"", desktop.Desktop(), 0});
        return true;
    }
    if (options.outputs.empty()) {
        for (const Monitor& monitor : monitors) surfaces.push_back({monitor.name, monitor.area, 0});
        return true;
    }
    for (const std::string& name : options.outputs) {
        const auto found = std::find_if(monitors.begin(), monitors.end(), [&](const Monitor& m) { return Names(m, name); });
        if (found != monitors.end()) {
            const bool chosen = std::any_of(surfaces.begin(), surfaces.end(), [&](const Surface& s) { return s.monitor == found->name; });
            if (!chosen) surfaces.push_back({found->name, found->area, 0});
        } else if (strict) {
            error = "no monitor is named \"" + platform::ShownText(name) + "\"; the monitors are: " + MonitorList(monitors);
            return false;
        }
    }
    return true;
}

bool ChooseSurfaces(const WallpaperOptions& options, const XDesktop& desktop, std::vector<Surface>& surfaces,
                    std::string& error) {
    if (options.windowId || options.root) {
        const NativeWindow window = options.root ? desktop.Root() : *options.windowId;
        if (!desktop.CheckDrawable(window, error)) return false;
        surfaces.push_back({"", {}, window});
        return true;
    }
    return MonitorSurfaces(options, desktop, true, surfaces, error);
}

// One player drawing one surface.
// What --verbose says below render scale 1: who scales a view's frames up to its window.
std::string UpscaleText(const os::window::Window& window) {
    const bool byServer = window.FrameWidth() != window.DrawableWidth() || window.FrameHeight() != window.DrawableHeight();
    return byServer ? "frames scaled up by the X server" : "frames scaled up by the player (the X server cannot)";
}

struct View : WallpaperView {
    Surface surface;
    NativeWindow xWindow = 0;  // the window's X id
    bool unseen = false;       // fully covered or unmapped, as the server's visibility events say
    std::string coverReason;   // why the window manager's state covers it; empty when it does not
};

class XWallpaper final : public WallpaperDesktop {
public:
    XWallpaper(const WallpaperOptions& options, std::unique_ptr<XDesktop> desktop, std::ostream& err)
        : options_(options), desktop_(std::move(desktop)), err_(err) {}

    // A player for each surface, shown; false (said on err) when one cannot start. A screensaver
    // of its own windows takes the keyboard and the pointer.
    bool Start(const std::vector<Surface>& surfaces) {
        for (const Surface& surface : surfaces) {
            if (AddView(surface)) continue;
            // The daemon's monitors are each on their own: one that cannot play leaves the others.
            if (!options_.documentFor) return false;
            err_ << "lumoraplay: monitor " << surface.monitor << " stays without a background\n";
        }
        if (!EndsOnInput()) return true;
        std::string error;
        if (!desktop_->GrabInput(error)) {
            err_ << "lumoraplay: " << error << '\n';
            return false;
        }
        pointerOrigin_ = desktop_->PointerPosition();
        return true;
    }

    // Fail when a window drawn into went away; End on a screensaver's input. The players share
    // one event queue, which the first one pumps.
    Next Follow() override {
        const Next next = TakeDesktopEvents();
        if (next == Next::Draw && !views_.empty()) {
            views_.front()->MakeCurrent();
            views_.front()->player->PumpEvents();
        }
        return next;
    }

    void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) override {
        desktop_->Wait(timeout, alsoWatched);
    }

    std::vector<WallpaperView*> Views() override { return ViewsOf(views_); }
    DocumentShelf& Shelf() override { return shelf_; }

    void Remake(const std::function<bool(const std::string& output)>& changed) override {
        const auto remade = [&](const View& view) {
            if (!changed(view.surface.monitor)) return false;
            desktop_->Unwatch(view.xWindow);
            return true;
        };
        DropViews(views_, remade, [](const View& view) { return view.surface.monitor; }, true, err_);
        if (FollowsMonitors()) FollowMonitors();
    }

private:
    bool FollowsMonitors() const { return !options_.windowId && !options_.root; }
    // A screensaver in windows of its own; in another program's window, that program decides.
    bool EndsOnInput() const { return options_.screensaver && FollowsMonitors(); }

    bool IsInput(const DesktopEvents& events) const {
        if (events.pressed) return true;
        if (!events.pointer) return false;
        return std::abs(events.pointer->x - pointerOrigin_.x) > kPointerJitter ||
               std::abs(events.pointer->y - pointerOrigin_.y) > kPointerJitter;
    }

    // True without a view for a monitor that is to show nothing.
    bool AddView(const Surface& surface) {
        std::optional<std::string> document;
        if (!ChooseDocument(options_, surface.monitor, document)) return true;
        auto view = std::make_unique<View>();
        view->surface = surface;
        view->output = surface.monitor;
        view->player = std::make_unique<Player>(SettingsFor(*view, views_.empty()));
        if (!StartView(*view, document, shelf_, options_.verbose, err_)) return false;
        if (options_.verbose && options_.renderScale < kLargestRenderScale) {
            err_ << "lumoraplay: monitor " << platform::ShownText(surface.monitor) << ": " << UpscaleText(*view->window) << '\n';
        }
        if (surface.existing == 0 && options_.screensaver) desktop_->MakeScreensaver(view->xWindow);
        if (surface.existing == 0 && !options_.screensaver) desktop_->MakeBackground(view->xWindow);
        view->player->ShowWindow();
        desktop_->Watch(view->xWindow);
        views_.push_back(std::move(view));
        coverStale_ = true;
        return true;
    }

    // The first player plays the music, which its view keeps; the others are silent.
    PlayerSettings SettingsFor(View& view, bool first) const {
        PlayerSettings settings;
        settings.width = view.surface.area.width;
        settings.height = view.surface.area.height;
        settings.makeWindow = WindowFor(view, views_.empty() ? nullptr : views_.front()->window);
        settings.sharesWith = FirstPlayer(views_);
        settings.scaling = options_.scaling;
        settings.renderScale = options_.renderScale;
        if (first) settings.makeMusic = MusicKeptIn(view.music, options_.audio);
        settings.quiet = options_.quiet || !first;
        return settings;
    }

    // The view's window: a new borderless one over its area, or the existing one it names, its
    // context sharing objects with `shareWith`'s. The view notes the window (its player owns it)
    // and keeps its X id.
    static WindowFactory WindowFor(View& view, const os::window::Window* shareWith) {
        os::window::WindowSettings settings;
        settings.title = Player::kWindowTitle;
        settings.x = view.surface.area.x;
        settings.y = view.surface.area.y;
        settings.width = view.surface.area.width;
        settings.height = view.surface.area.height;
        settings.borderless = true;
        settings.foreignWindow = view.surface.existing;
        settings.shareWith = shareWith;
        return [settings, &view](std::string& error) {
            os::window::X11Window made = os::window::CreateX11Window(settings, error);
            view.window = made.window.get();
            view.xWindow = view.surface.existing != 0 ? view.surface.existing : made.id;
            return std::move(made.window);
        };
    }

    Next TakeDesktopEvents() {
        const DesktopEvents events = desktop_->Poll();
        if (events.lost) {
            err_ << "lumoraplay: the window drawn into (" << *events.lost << ") went away\n";
            return Next::Fail;
        }
        if (EndsOnInput() && IsInput(events)) return Next::End;
        for (const auto& view : views_) {
            if (std::count(events.hidden.begin(), events.hidden.end(), view->xWindow) != 0) view->unseen = true;
            if (std::count(events.shown.begin(), events.shown.end(), view->xWindow) != 0) view->unseen = false;
        }
        for (const os::desktop::WindowResize& resize : events.resized) FollowOwner(resize);
        if (events.monitorsChanged && FollowsMonitors()) FollowMonitors();
        if (events.clientsChanged || events.monitorsChanged || coverStale_) FollowCoveringWindows();
        for (const auto& view : views_) view->hidden = options_.pauseWhenCovered && (view->unseen || !view->coverReason.empty());
        return Next::Draw;
    }

    // Which views the other windows cover, as the window manager tells their states and places:
    // a view of one monitor is covered with it, any other view (a span, the root) when every
    // monitor is. A screensaver above every window is never covered. With --verbose, each change
    // is said.
    void FollowCoveringWindows() {
        coverStale_ = false;
        if (!options_.pauseWhenCovered || options_.screensaver) return;
        std::vector<CoverMonitor> monitors;
        for (const Monitor& monitor : desktop_->Monitors()) monitors.push_back({monitor.name, monitor.area});
        const os::desktop::WindowManagerState& state = desktop_->WindowManager();
        std::vector<CoverWindow> windows;
        for (const os::desktop::ClientWindow& client : state.clients) {
            if (IsOurs(client.window)) continue;
            CoverWindow& window = windows.emplace_back();
            window.area = client.area;
            window.fullScreen = client.fullScreen;
            window.maximised = client.maximised;
            window.minimised = client.hidden;
            window.desktop = client.desktop;
        }
        const std::vector<std::string> reasons = CoverReasons(monitors, windows, state.currentDesktop, options_.cover);
        for (const auto& view : views_) SetCoverReason(*view, ReasonFor(view->surface.monitor, monitors, reasons));
    }

    // A window drawn into, listed by the window manager as a client, never covers itself.
    bool IsOurs(NativeWindow window) const {
        return std::ranges::any_of(views_, [&](const auto& view) { return view->xWindow == window; });
    }

    static std::string ReasonFor(const std::string& monitor, const std::vector<CoverMonitor>& monitors,
                                 const std::vector<std::string>& reasons) {
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            if (!monitor.empty() && monitors[i].name == monitor) return reasons[i];
        }
        if (!monitor.empty() || std::ranges::any_of(reasons, &std::string::empty)) return {};
        return reasons.front();
    }

    void SetCoverReason(View& view, std::string reason) {
        if (view.coverReason == reason) return;
        view.coverReason = std::move(reason);
        if (!options_.verbose) return;
        const std::string who = view.surface.monitor.empty() ? "" : "monitor " + platform::ShownText(view.surface.monitor) + ": ";
        err_ << "lumoraplay: " << who << PauseLine(view.coverReason) << '\n';
    }

    // An existing window its owner resized: the picture follows.
    void FollowOwner(const os::desktop::WindowResize& resize) {
        for (const auto& view : views_) {
            if (view->surface.existing == 0 || view->xWindow != resize.window) continue;
            view->MakeCurrent();
            view->player->PlaceWindow(0, 0, resize.width, resize.height);
        }
    }

    // Windows for monitors that went are closed, those that changed are moved, new ones opened.
    // The music of a window that goes plays on in the first that stays.
    void FollowMonitors() {
        std::vector<Surface> wanted;
        std::string unused;
        MonitorSurfaces(options_, *desktop_, false, wanted, unused);
        const auto gone = [&](const View& view) {
            const bool went = std::none_of(wanted.begin(), wanted.end(), [&](const Surface& s) { return s.monitor == view.surface.monitor; });
            if (went) desktop_->Unwatch(view.xWindow);
            return went;
        };
        DropViews(views_, gone, [](const View& view) { return view.surface.monitor; }, options_.quiet, err_);
        for (const Surface& surface : wanted) {
            const auto same = [&](const std::unique_ptr<View>& view) { return view->surface.monitor == surface.monitor; };
            const auto found = std::find_if(views_.begin(), views_.end(), same);
            if (found == views_.end()) {
                if (!AddView(surface)) err_ << "lumoraplay: monitor " << platform::ShownText(surface.monitor) << " stays without a background\n";
                continue;
            }
            View& view = **found;
            if (view.surface.area == surface.area) continue;
            view.surface = surface;
            view.MakeCurrent();
            view.player->PlaceWindow(surface.area.x, surface.area.y, surface.area.width, surface.area.height);
        }
    }

    const WallpaperOptions& options_;
    std::unique_ptr<XDesktop> desktop_;
    std::ostream& err_;
    DocumentShelf shelf_;  // the views' documents
    std::vector<std::unique_ptr<View>> views_;
    Point pointerOrigin_;  // where the pointer was when the screensaver started
    bool coverStale_ = true;  // the views' cover reasons are to be worked out again
};

}  // namespace

std::unique_ptr<WallpaperDesktop> StartX11Wallpaper(const WallpaperOptions& options, std::ostream& err) {
    if (options.verbose) err << "lumoraplay: presenting through X11 windows, drawn with OpenGL\n";
    std::string error;
    std::unique_ptr<XDesktop> desktop = XDesktop::Open(error);
    std::vector<Surface> surfaces;
    if (!desktop || !ChooseSurfaces(options, *desktop, surfaces, error)) {
        err << "lumoraplay: " << error << '\n';
        return nullptr;
    }
    auto wallpaper = std::make_unique<XWallpaper>(options, std::move(desktop), err);
    if (!wallpaper->Start(surfaces)) return nullptr;
    return wallpaper;
}

int RunX11Wallpaper(const WallpaperOptions& options, std::ostream& err) {
    return PlayStartedWallpaper(StartX11Wallpaper(options, err), options, err);
}
