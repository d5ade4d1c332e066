#pragma once
// What the wallpaper is asked for, on either desktop (x11_wallpaper.h, wayland_wallpaper.h): the
// document, where it plays, how often it draws, its sound and what it says. The command line
// fills it in; the daemon's config file sets the same values within the same ranges.

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/cover_policy.h"
#include "app/desktop/idle_policy.h"
#include "app/player/audio_playlist.h"
#include "app/player/render_scale.h"
#include "os/desktop/wayland_desktop.h"
#include "render/picture_fit.h"

struct WallpaperOptions {
    std::optional<std::string> document;  // none: the executable's own
    std::vector<std::string> outputs;     // monitors by RandR monitor or output name; none: all
    // On Wayland: the layer the surfaces are on.
    os::desktop::WaylandLayer layer = os::desktop::WaylandLayer::Background;
    // On Wayland: layer surfaces, or plain windows for the GNOME Shell extension to show.
    os::desktop::WaylandRole role = os::desktop::WaylandRole::LayerSurface;
    bool verbose = false;  // say how the frames reach the screen
    bool span = false;                    // one window over every monitor
    std::optional<std::uint64_t> windowId;  // an existing X window to draw into
    bool root = false;                      // draw into the root window
    std::optional<PictureScaling> scaling;  // none: each layer's own
    double framesPerSecond = 30.0;          // a cap; 0 renders, then sleeps 10 ms
    double renderScale = kLargestRenderScale;  // the back buffer's fraction of each window's size
    bool pauseWhenCovered = true;  // a monitor covered is not drawn (cover_policy.h says when)
    CoverRule cover;
    AudioOptions audio;
    bool quiet = false;
    IdleRules idle;  // when power, the session and other players pause it or quieten it
    // Full-screen windows above every other window instead of background ones, which end the
    // player at the first key, click or real pointer movement.
    bool screensaver = false;
    // The daemon's choice of each monitor's document, over `document`: none leaves the monitor
    // without a view. Asked once for each view it opens.
    std::function<std::optional<std::string>(const std::string& output)> documentFor;
};

// Sets the document a view of `output` plays (none: the executable's own); false when the
// output is to show nothing.
bool ChooseDocument(const WallpaperOptions& options, const std::string& output, std::optional<std::string>& document);

// The numbers a wallpaper takes from the command line or the config file, ends included.
struct NumberRange {
    double low = 0.0;
    double high = 0.0;
    // False for NaN, which compares false with both ends.
    bool Holds(double value) const { return std::isfinite(value) && value >= low && value <= high; }
};
inline constexpr NumberRange kFramesPerSecondRange{0.0, 1000.0};  // a cap; 0 renders, then sleeps 10 ms
inline constexpr NumberRange kVolumePercentRange{0.0, 100.0};     // whole numbers
inline constexpr NumberRange kBatteryPercentRange{1.0, 100.0};
inline constexpr NumberRange kRenderScaleRange{kSmallestRenderScale, kLargestRenderScale};

inline constexpr PictureScaling kPictureScalings[] = {PictureScaling::Stretch, PictureScaling::Fit, PictureScaling::Fill};

// --scaling's words: "stretch", "fit" and "fill"; none for any other.
std::optional<PictureScaling> ParsePictureScaling(std::string_view text);
const char* PictureScalingName(PictureScaling scaling);
