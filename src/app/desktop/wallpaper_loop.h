#pragma once
// The wallpaper's frame loop, shared by the desktops it plays on (X11 windows, Wayland layer
// surfaces): one player per surface. Each turn takes the desktop's news, draws every view that
// may be drawn, and waits for the next frame's slot (the frame-rate cap). When no view was drawn
// the loop sleeps until the desktop has news; when every view is hidden, the scenes and their
// music stand still.
//
// The players share one thread: each view's window is made current before its player is used.
// Their windows' contexts share objects, so a document that several views show is read, decoded
// and uploaded once (document_shelf.h); each view keeps its own slide show and timing.
// There is one music, kept by the first view and driven by its player; the other players are
// silent. Other event sources (event_sources.h) are waited on with the desktop and the frame
// slots, and their callbacks run between two frames.

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/desktop/event_sources.h"
#include "app/player/player.h"

class IdleGovernor;

// One player drawing one surface. Its window is made current before it goes, so that its
// device releases its own objects.
struct WallpaperView {
    std::string output;  // the monitor or output it covers; empty for a span or an existing window
    std::unique_ptr<AudioPlaylist> music;  // the first view's: the music its player drives
    std::unique_ptr<Player> player;
    os::window::Window* window = nullptr;  // the player's, once made: the player owns it
    bool hidden = false;   // not drawn, and its scene may stand still: covered, unmapped, unseen
    bool waiting = false;  // not drawn this turn: its compositor has not asked for the next frame
    bool held = false;     // its scene and music stand still, as a controller asked
    std::string idleRule;  // the idle rule that stands it still ("on battery"); empty: none does

    WallpaperView() = default;
    WallpaperView(const WallpaperView&) = delete;
    WallpaperView& operator=(const WallpaperView&) = delete;
    ~WallpaperView() { MakeCurrent(); }

    // Its window's OpenGL context becomes current: before its player is used.
    void MakeCurrent() {
        if (window != nullptr) window->MakeCurrent();
    }
};

// What the loop needs of a desktop.
struct WallpaperOptions;

class WallpaperDesktop {
public:
    enum class Next : std::uint8_t { Draw, End, Fail };

    virtual ~WallpaperDesktop() = default;
    // Follows the desktop since the last turn (views added, removed, hidden, shown or resized)
    // and pumps the players' own events; End or Fail stops the loop.
    virtual Next Follow() = 0;
    // Sleeps until the desktop has news, one of `alsoWatched` is readable (its revents say which)
    // or `timeout` passes.
    virtual void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) = 0;
    // The views, in the order they draw in.
    virtual std::vector<WallpaperView*> Views() = 0;
    // Closes the views of the outputs that `changed` picks and opens a view again for every
    // output that wants one and has none, as the options now say: what the daemon does with the
    // outputs a new config changes.
    virtual void Remake(const std::function<bool(const std::string& output)>& changed) = 0;
    // The documents the views show, each read once (document_shelf.h).
    virtual DocumentShelf& Shelf() = 0;
};

// A new view shares with the first view there is: its window's OpenGL context shares objects with
// that view's, its device that view's resources, and so a document both show is loaded once.
// That view's player; null when there is none.
template <class View>
Player* FirstPlayer(const std::vector<std::unique_ptr<View>>& views) {
    return views.empty() ? nullptr : views.front()->player.get();
}

// Starts the view's player on `document` through `shelf` (startup_failure.h); with `verbose`, says
// when the view uses the pictures and meshes another view made.
bool StartView(WallpaperView& view, const std::optional<std::string>& document, DocumentShelf& shelf, bool verbose,
               std::ostream& err);
// Says on `err`, when the view's document on show uses the pictures and meshes another view made,
// that it does (`documentName` as messages name it).
void SayWhenSharing(const WallpaperView& view, const std::string& documentName, std::ostream& err);

// The views a desktop keeps, as the loop takes them.
template <class View>
std::vector<WallpaperView*> ViewsOf(const std::vector<std::unique_ptr<View>>& views) {
    std::vector<WallpaperView*> pointers;
    for (const auto& view : views) pointers.push_back(view.get());
    return pointers;
}

// Runs the loop until a quit signal or End (0) or Fail (1); with `verbose`, says there how many
// frames it has drawn (drawn_frame_report.h). `idle` stands the views still, lightens them and
// quietens their music as its rules say, at its frame rate; its buses and `sources`, when given,
// are waited on beside the desktop.
int RunWallpaperLoop(WallpaperDesktop& desktop, IdleGovernor& idle, std::ostream* verbose,
                     EventSources* sources = nullptr);

// Plays a wallpaper that an X11 or Wayland desktop started (none: it could not start, and said
// why) with the idle rules of `options`, until it ends; the command's exit status.
int PlayStartedWallpaper(std::unique_ptr<WallpaperDesktop> wallpaper, const WallpaperOptions& options, std::ostream& err);

// Drops the views `gone` picks (each view's monitor named by `monitorOf`); the music of one that
// goes plays on from where it is in the first view that stays, said on `err` unless `quiet`. With
// none staying the music stops, and the next view to come starts it afresh.
template <class View, class Gone, class MonitorOf>
void DropViews(std::vector<std::unique_ptr<View>>& views, Gone gone, MonitorOf monitorOf, bool quiet, std::ostream& err) {
    std::unique_ptr<AudioPlaylist> music;
    std::string from;
    std::erase_if(views, [&](const std::unique_ptr<View>& view) {
        if (!gone(*view)) return false;
        if (view->music) {
            music = std::move(view->music);
            from = monitorOf(*view);
        }
        return true;
    });
    if (!music || views.empty()) return;
    View& heir = *views.front();
    if (!quiet) err << "lumoraplay: monitor " << from << " went; its music plays on with monitor " << monitorOf(heir) << '\n';
    heir.music = std::move(music);
    heir.player->DriveMusic(*heir.music);
}
