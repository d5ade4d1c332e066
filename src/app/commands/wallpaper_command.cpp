#include "app/commands/wallpaper_command.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "app/desktop/wayland_wallpaper.h"
#include "app/desktop/x11_wallpaper.h"
#include "os/bus/bus_connection.h"
#include "os/window/quit_signals.h"

namespace {

using os::desktop::WaylandLayer;

constexpr std::uint64_t kLargestWindowId = 0x1fffffff;  // X ids have 29 bits

constexpr std::pair<WaylandLayer, std::string_view> kLayerNames[] = {
    {WaylandLayer::Background, "background"}, {WaylandLayer::Bottom, "bottom"}, {WaylandLayer::Top, "top"}, {WaylandLayer::Overlay, "overlay"}};

// The X11 desktop plays unless the session is Wayland's and nothing asks for what only X11 has
// (a span over every monitor, an existing window, the root, a screensaver).
bool OnWayland(const WallpaperOptions& options) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool x11Only = options.span || options.windowId || options.root || options.screensaver;
    return wayland != nullptr && *wayland != '\0' && !x11Only;
}

// True when the session bus has a connection owning `name`.
bool NameOwned(os::bus::Connection& bus, const std::string& name) {
    os::bus::Error error;
    std::optional<os::bus::Message> reply =
        bus.Call({"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"}, "NameHasOwner",
                 [&](os::bus::Message& call) { call.Append(std::string_view(name)); }, error);
    bool owned = false;
    return reply && reply->Read(owned) && owned;
}

// KWin with plasmashell: a layer surface on the background layer lies over Plasma's own desktop,
// and so over its icons and widgets; its wallpaper plugin draws the scene beneath them.
void WarnOnPlasma(std::ostream& err) {
    std::string error;
    std::unique_ptr<os::bus::Connection> bus = os::bus::Connection::Open("", error);
    if (!bus || !NameOwned(*bus, "org.kde.KWin") || !NameOwned(*bus, "org.kde.plasmashell")) return;
    err << "lumoraplay: KDE Plasma's desktop is running: this wallpaper covers its icons and widgets. Choose \"Lumoraplay "
           "scene\" as the wallpaper in Plasma's \"Configure Desktop and Wallpaper\" dialog instead (the plugin "
           "org.lumoraplay.wallpaper; see the README's section on Plasma).\n";
}

}  // namespace

std::optional<WaylandLayer> ParseLayer(std::string_view name) {
    for (const auto& [layer, layerName] : kLayerNames) {
        if (layerName == name) return layer;
    }
    return std::nullopt;
}

std::string_view LayerName(WaylandLayer layer) {
    for (const auto& [named, name] : kLayerNames) {
        if (named == layer) return name;
    }
    return kLayerNames[0].second;
}

std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t id = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || id == 0 || id > kLargestWindowId) {
        return std::nullopt;
    }
    return id;
}

int RunWallpaper(const WallpaperOptions& options, std::ostream& err) {
    os::window::InstallQuitSignals();
    if (!OnWayland(options)) return RunX11Wallpaper(options, err);
    WarnOnPlasma(err);
    return RunWaylandWallpaper(options, err);
}
