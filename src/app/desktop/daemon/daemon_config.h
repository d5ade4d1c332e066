#pragma once
// The daemon's config: the settings every output plays with, what each output shows, and the
// playlists they name. Read from $XDG_CONFIG_HOME/lumoraplay/config.toml (config_reader.h); the
// daemon, `lumoraplay config` and the settings app share this model.
//
//   Outputs are named as RandR or the Wayland compositor names them; the rule named "*" serves
//   every output that has no rule of its own. A rule shows one scene document or one playlist.
//   A playlist lists documents and folders (a folder stands for its scene documents, sorted by
//   name, read again on every reload) and changes document every interval, in order or shuffled,
//   crossfading for `transition` seconds (0 cuts).
//   Every path is absolute: "~/" is taken from HOME and a relative path from the config file's
//   folder when the file is read.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/wallpaper_options.h"
#include "render/picture_fit.h"

// What every output plays with; the defaults are the wallpaper command's.
struct GlobalSettings {
    double framesPerSecond = WallpaperOptions().framesPerSecond;  // within kFramesPerSecondRange
    bool silent = WallpaperOptions().audio.silent;
    int volumePercent = WallpaperOptions().audio.volumePercent;  // within kVolumePercentRange
    std::optional<PictureScaling> scaling;                       // none: each layer's own
    bool pauseWhenCovered = WallpaperOptions().pauseWhenCovered;
    double renderScale = WallpaperOptions().renderScale;  // within kRenderScaleRange
    CoverRule cover;  // which windows cover a monitor, and whether one covered pauses them all
    IdleRules idle;   // power, the session and other players: when every output stands still or quietens

    bool operator==(const GlobalSettings&) const = default;
};

// What one output shows: exactly one of the two is set.
struct OutputRule {
    std::string scene;     // a document's absolute path
    std::string playlist;  // the name of a playlist of the same config

    bool operator==(const OutputRule&) const = default;
};

enum class PlaylistOrder {
    Sequential,  // the items in their order, round and round
    Shuffle,     // every item once, in a random order, before any repeats
};

inline constexpr PlaylistOrder kPlaylistOrders[] = {PlaylistOrder::Sequential, PlaylistOrder::Shuffle};

struct Playlist {
    std::vector<std::string> items;  // absolute paths of documents and folders, at least one
    std::chrono::seconds interval{600};
    PlaylistOrder order = PlaylistOrder::Sequential;
    double transitionSeconds = 1.0;  // crossfade between documents, 0 to kLongestTransition; 0 cuts

    bool operator==(const Playlist&) const = default;
};

inline constexpr double kLongestTransition = 60.0;           // seconds, and never above the interval
inline constexpr std::chrono::seconds kLongestInterval{7 * 24 * 3600};  // a week

// The name of the rule that serves every output without one of its own.
inline constexpr std::string_view kAnyOutput = "*";

struct DaemonConfig {
    GlobalSettings settings;
    std::map<std::string, OutputRule, std::less<>> outputs;  // by output name, or kAnyOutput
    std::map<std::string, Playlist, std::less<>> playlists;  // by name
    // [library] folders: where the settings app finds scene documents (absolute paths); the
    // daemon plays nothing from it.
    std::vector<std::string> libraryFolders;

    // The rule of the output named `outputName`: its own, else the "*" rule, else none (the
    // output shows nothing).
    const OutputRule* RuleFor(std::string_view outputName) const;

    bool operator==(const DaemonConfig&) const = default;
};

// "sequential" and "shuffle", as the config file writes them.
std::string_view PlaylistOrderName(PlaylistOrder order);
