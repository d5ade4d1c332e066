#pragma once
// The wallpaper's frame loop, shared by the desktops it plays on (X11 windows, Wayland layer
// surfaces): one player per surface. Each turn takes the desktop's news, draws every view that
// may be drawn, and waits for the next frame's slot (the frame-rate cap). When no view was drawn
// the loop sleeps until the desktop has news; when every view is hidden, the scenes and their
// music stand still.

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/player/player.h"

// One player drawing one surface. Its context is made current before it goes, so that its
// device releases its own objects.
struct WallpaperView {
    std::unique_ptr<Player> player;
    bool hidden = false;   // not drawn, and its scene may stand still: covered, unmapped, unseen
    bool waiting = false;  // not drawn this turn: its compositor has not asked for the next frame

    WallpaperView() = default;
    WallpaperView(const WallpaperView&) = delete;
    WallpaperView& operator=(const WallpaperView&) = delete;
    ~WallpaperView() {
        if (player) player->MakeCurrent();
    }
};

// What the loop needs of a desktop.
class WallpaperDesktop {
public:
    enum class Next : std::uint8_t { Draw, End, Fail };

    virtual ~WallpaperDesktop() = default;
    // Follows the desktop since the last turn (views added, removed, hidden, shown or resized)
    // and pumps the players' own events; End or Fail stops the loop.
    virtual Next Follow() = 0;
    // Sleeps until the desktop has news or `timeout` passes.
    virtual void Wait(std::chrono::milliseconds timeout) = 0;
    // The views, in the order they draw in.
    virtual std::vector<WallpaperView*> Views() = 0;
};

// The views a desktop keeps, as the loop takes them.
template <class View>
std::vector<WallpaperView*> ViewsOf(const std::vector<std::unique_ptr<View>>& views) {
    std::vector<WallpaperView*> pointers;
    for (const auto& view : views) pointers.push_back(view.get());
    return pointers;
}

// Runs the loop until a quit signal or End (0) or Fail (1).
int RunWallpaperLoop(WallpaperDesktop& desktop, double framesPerSecond);

// Drops the views `gone` picks (each view's monitor named by `monitorOf`); the music of one that
// goes plays on from where it is in the first view that stays, said on `err` unless `quiet`. With
// none staying the music stops, and the next view to come starts it afresh.
template <class View, class Gone, class MonitorOf>
void DropViews(std::vector<std::unique_ptr<View>>& views, Gone gone, MonitorOf monitorOf, bool quiet, std::ostream& err) {
    std::unique_ptr<AudioPlaylist> music;
    std::string from;
    std::erase_if(views, [&](const std::unique_ptr<View>& view) {
        if (!gone(*view)) return false;
        if (auto taken = view->player->TakeMusic()) {
            music = std::move(taken);
            from = monitorOf(*view);
        }
        return true;
    });
    if (!music || views.empty()) return;
    View& heir = *views.front();
    if (!quiet) err << "lumoraplay: monitor " << from << " went; its music plays on with monitor " << monitorOf(heir) << '\n';
    heir.player->TakeOverMusic(std::move(music));
}
