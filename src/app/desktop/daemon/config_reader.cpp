/*
 * Turns the daemon's TOML config into a DaemonConfig, or into a list of errors with their places.
 * ReadConfigFile loads the bytes and settles what relative paths are taken from; ReadConfigText
 * hands the text to a Reader, which parses it and walks the tree section by section. Value readers
 * report a bad value through Fail and return nothing, so one pass gathers the mistakes of the
 * whole file once its syntax is right. A single error is enough to withhold the config. Playlists
 * must be read before outputs, because outputs refer to them by name.
 */
#include "app/desktop/daemon/config_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <system_error>
#include <tuple>

#include <toml++/toml.h>

#include "app/desktop/daemon/nearest_name.h"
#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"

namespace fs = std::filesystem;

namespace {

// CheckKeys reports a key absent from these lists even if some reader takes it, so a new setting
// has to be added both here and where it is read. The lists also supply the suggestions for
// misspelt keys.
constexpr std::string_view kTopKeys[] = {"fps",        "render_scale", "volume", "silent",   "scaling",
                                         "pause_when_covered", "covered_by", "any_monitor", "on_battery",
                                         "battery_below", "pause_in_power_saver", "pause_when_locked",
                                         "fade_for_other_players", "mute", "output", "playlist", "library"};
constexpr std::string_view kOutputKeys[] = {"scene", "playlist"};
constexpr std::string_view kPlaylistKeys[] = {"items", "interval", "order", "transition"};
constexpr std::string_view kLibraryKeys[] = {"folders"};

constexpr NumberRange kTransitionRange{0.0, kLongestTransition};
constexpr std::size_t kLongestQuote = 64;  // bytes of a value shown in a message

// Largest unit first: ParseDuration relies on this order to demand h before m before s, and
// DurationText to pick the largest unit that fits.
constexpr std::pair<char, std::int64_t> kDurationUnits[] = {{'h', 3600}, {'m', 60}, {'s', 1}};
// Nine digits of hours come to at most 999999999 * 3600, about 3.6e12 seconds, which 64 bits hold
// with ease.
constexpr std::size_t kMostDurationDigits = 9;  // per unit: keeps the sum far from overflow

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.5 shows as 0.5 and 100.0 as 100. That form fits in the 32 characters, so the error code is not
// looked at.
std::string NumberText(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// A text as a TOML basic string, cut at kLongestQuote bytes, never inside a UTF-8 character.
std::string Quoted(std::string_view text) {
    // text[shown] is the first byte left out. While it is a UTF-8 continuation byte (binary
    // 10xxxxxx) the cut moves back, so a two-byte character at bytes 63 and 64 is dropped whole
    // and 63 bytes remain.
    std::size_t shown = std::min(text.size(), kLongestQuote);
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    std::string quoted = "\"";
    for (const char c : text.substr(0, shown)) {
        // The backslashes added here do not count towards kLongestQuote, which limits the bytes
        // taken from the text.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + (shown < text.size() ? "...\"" : "\"");
}

// The cast matters: isalnum is undefined for negative values, which a plain char holding a UTF-8
// byte can have.
bool IsBareKey(std::string_view key) {
    return !key.empty() && std::ranges::all_of(key, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Quoting keeps a key with a dot in it from reading as two levels: output "a.b" becomes
// output."a.b". An empty key shows as "". At the top level `path` is empty and no dot is put in
// front.
std::string Child(const std::string& path, std::string_view key) {
    const std::string segment = IsBareKey(key) ? std::string(key) : Quoted(key);
    return path.empty() ? segment : path + "." + segment;
}

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// A value as a message shows what was found instead of what was expected.
std::string Shown(const toml::node& node) {
    if (const auto* text = node.as_string()) return Quoted(text->get());
    if (const auto* whole = node.as_integer()) return std::to_string(whole->get());
    if (const auto* number = node.as_floating_point()) return NumberText(number->get());
    if (const auto* truth = node.as_boolean()) return truth->get() ? "true" : "false";
    if (node.is_table()) return "a table";
    if (node.is_array()) return "an array";
    if (node.is_date()) return "a date";
    if (node.is_time()) return "a time";
    // Date-time is the one kind of TOML value that the checks above leave.
    return "a date and time";
}

// The words quoted, as in: "a", "b" or "c".
std::string Choices(std::span<const std::string_view> words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last word is joined by "or", the ones between by commas; a single word gets neither.
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += Quoted(words[i]);
    }
    return text;
}

// Begins with its own "; " so that it can be appended to a finished message, and is empty when no
// candidate is near enough.
std::string DidYouMean(std::string_view name, std::span<const std::string_view> candidates) {
    const auto nearest = NearestName(name, candidates);
    return nearest ? "; did you mean " + Quoted(*nearest) + "?" : "";
}

}  // namespace

// Each round takes digits and one unit letter, and `unit` only moves forward, so units must come
// in the order h, m, s without repeats. "1h30m" adds 3600 and then 1800, giving 5400 seconds;
// "30m1h" fails because the search for h starts after m.
std::optional<std::chrono::seconds> ParseDuration(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t total = 0;
    std::size_t unit = 0;
    while (!text.empty()) {
        std::size_t digits = 0;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
        // Refuses a unit without a number ("h"), a number too long to add up, and a number without
        // a unit ("10"). The last test also keeps text[digits] below within the text.
        if (digits == 0 || digits > kMostDurationDigits || digits == text.size()) return std::nullopt;
        while (unit < std::size(kDurationUnits) && kDurationUnits[unit].first != text[digits]) ++unit;
        if (unit == std::size(kDurationUnits)) return std::nullopt;
        std::int64_t value = 0;
        std::from_chars(text.data(), text.data() + digits, value);
        // Stepping past the unit just used is what refuses a repeat such as "1m2m".
        total += value * kDurationUnits[unit++].second;
        text.remove_prefix(digits + 1);
    }
    return std::chrono::seconds(total);
}

// Uses the largest unit that divides the duration evenly, and only that one: 7200 seconds give
// "2h", 5400 give "90m" and 90 give "90s". Zero gives "0h".
std::string DurationText(std::chrono::seconds duration) {
    for (const auto& [unit, seconds] : kDurationUnits) {
        if (duration.count() % seconds == 0) return std::to_string(duration.count() / seconds) + unit;
    }
    return std::to_string(duration.count()) + "s";
}

namespace {

// Walks one parsed config and collects its errors. An instance serves for a single Read, which
// moves the collected errors out, and the PathBase it is given must outlive it, since only a
// reference is kept.
class Reader {
public:
    Reader(std::string file, const PathBase& base) : file_(std::move(file)), base_(base) {}

    ConfigReading Read(std::string_view text) {
        toml::table top;
        try {
            top = toml::parse(text, file_);
        } catch (const toml::parse_error& error) {
            // A syntax error leaves no tree to check, so it is reported alone and without a key
            // path.
            Fail(error.source(), {}, std::string(error.description()));
            return {std::nullopt, std::move(errors_)};
        }
        DaemonConfig config;
        CheckKeys(top, {}, kTopKeys);
        ReadSettings(top, config.settings);
        // Before the outputs: KnownPlaylist looks names up in config.playlists, and would refuse
        // every one if that were still empty.
        if (const toml::node* playlists = top.get("playlist")) ReadPlaylists(*playlists, config);
        if (const toml::node* outputs = top.get("output")) ReadOutputs(*outputs, config);
        if (const toml::node* library = top.get("library")) ReadLibrary(*library, config.libraryFolders);
        // Errors are found section by section, not in the order of the file, so they are sorted by
        // place. The stable sort keeps errors at the same place in the order they were found.
        std::ranges::stable_sort(errors_, [](const ConfigError& a, const ConfigError& b) {
            return std::tie(a.line, a.column) < std::tie(b.line, b.column);
        });
        // The config may be half filled at this point, with refused values left at their defaults,
        // so it is given out only when there are no errors.
        if (!errors_.empty()) return {std::nullopt, std::move(errors_)};
        return {std::move(config), {}};
    }

private:
    // Only records the error. Callers decide whether to go on, and mostly do, so that later
    // mistakes are found too.
    void Fail(const toml::source_region& at, std::string keyPath, std::string message) {
        errors_.push_back({file_, at.begin.line, at.begin.column, std::move(keyPath), std::move(message)});
    }

    // Errors point at the key itself rather than its value, and an unknown key does not stop the
    // known ones from being read.
    void CheckKeys(const toml::table& table, const std::string& path, std::span<const std::string_view> known) {
        for (const auto& [key, value] : table) {
            if (std::ranges::find(known, key.str()) != known.end()) continue;
            Fail(key.source(), Child(path, key.str()), "unknown key" + DidYouMean(key.str(), known));
        }
    }

    // Sets `target` from the table's `key` when it is there and `read` takes it.
    template <typename Target, typename ReadValue>
    void Take(const toml::table& table, std::string_view key, const std::string& path, Target& target, ReadValue read) {
        // `read` is a pointer to one of the value readers, invoked on this Reader. A missing key
        // and a refused value both leave `target` at its default, but the refused one has already
        // been reported by `read`.
        if (const toml::node* node = table.get(key)) {
            if (auto value = std::invoke(read, this, *node, Child(path, key))) target = std::move(*value);
        }
    }

    // Settings that the file leaves out keep the defaults of GlobalSettings. The path is empty
    // because these keys stand at the top level, so errors name them bare, as in "volume".
    void ReadSettings(const toml::table& top, GlobalSettings& settings) {
        Take(top, "fps", {}, settings.framesPerSecond, &Reader::FramesPerSecond);
        Take(top, "render_scale", {}, settings.renderScale, &Reader::RenderScale);
        Take(top, "volume", {}, settings.volumePercent, &Reader::VolumePercent);
        Take(top, "silent", {}, settings.silent, &Reader::Boolean);
        Take(top, "scaling", {}, settings.scaling, &Reader::Scaling);
        Take(top, "pause_when_covered", {}, settings.pauseWhenCovered, &Reader::Boolean);
        Take(top, "covered_by", {}, settings.cover.coveredBy, &Reader::CoveredBy);
        Take(top, "any_monitor", {}, settings.cover.anyMonitor, &Reader::Boolean);
        Take(top, "on_battery", {}, settings.idle.onBattery, &Reader::OnBattery);
        Take(top, "battery_below", {}, settings.idle.batteryBelowPercent, &Reader::BatteryPercent);
        Take(top, "pause_in_power_saver", {}, settings.idle.pauseInPowerSaver, &Reader::Boolean);
        Take(top, "pause_when_locked", {}, settings.idle.pauseWhenLocked, &Reader::Boolean);
        Take(top, "fade_for_other_players", {}, settings.idle.fadeForOtherPlayers, &Reader::Boolean);
        Take(top, "mute", {}, settings.idle.mute, &Reader::Boolean);
    }

    void ReadPlaylists(const toml::node& node, DaemonConfig& config) {
        const toml::table* playlists = Table(node, "playlist", "a table of playlists");
        if (!playlists) return;
        for (const auto& [key, value] : *playlists) {
            const std::string path = Child("playlist", key.str());
            // Reading goes on after this, so errors inside the unnamed playlist are reported as
            // well.
            if (key.str().empty()) Fail(key.source(), path, "a playlist needs a name");
            // Named even when it has errors, so that outputs naming it are not reported too.
            Playlist& playlist = config.playlists[std::string(key.str())];
            if (const toml::table* table = Table(value, path, "a table with items, interval, order and transition")) {
                ReadPlaylist(*table, path, playlist);
            }
        }
    }

    void ReadPlaylist(const toml::table& table, const std::string& path, Playlist& playlist) {
        CheckKeys(table, path, kPlaylistKeys);
        if (const toml::node* items = table.get("items")) {
            ReadItems(*items, Child(path, "items"), playlist.items);
        } else {
            // There is no items value to point at, so the error takes the place of the playlist's
            // table.
            Fail(table.source(), Child(path, "items"), "missing: a playlist lists at least one document or folder");
        }
        // Has to come before the transition, which is checked against the interval.
        Take(table, "interval", path, playlist.interval, &Reader::Interval);
        Take(table, "order", path, playlist.order, &Reader::Order);
        const toml::node* transition = table.get("transition");
        if (!transition) return;
        const std::string transitionPath = Child(path, "transition");
        const auto seconds = Number(*transition, transitionPath, kTransitionRange);
        // When the interval is missing or was refused, the comparison uses the playlist's default.
        // A transition exactly as long as the interval passes; with "1s", a transition of 1.5 that
        // the range admits is refused.
        if (seconds && *seconds > static_cast<double>(playlist.interval.count())) {
            Fail(transition->source(), transitionPath,
                 NumberText(*seconds) + " seconds is longer than the interval, " + DurationText(playlist.interval));
        } else if (seconds) {
            playlist.transitionSeconds = *seconds;
        }
    }

    void ReadItems(const toml::node& node, const std::string& path, std::vector<std::string>& items) {
        const toml::array* array = node.as_array();
        if (!array) {
            Fail(node.source(), path, "expected an array of documents and folders, not " + Shown(node));
            return;
        }
        // The loop below then has nothing to do, so an empty array yields this one error.
        if (array->empty()) Fail(node.source(), path, "expected at least one document or folder");
        for (std::size_t i = 0; i < array->size(); ++i) {
            // A refused item is left out and the rest are still checked. Its error names the
            // element, counted from 0, as in playlist.night.items[2].
            if (auto item = Path((*array)[i], Element(path, i))) items.push_back(std::move(*item));
        }
    }

    void ReadLibrary(const toml::node& node, std::vector<std::string>& folders) {
        const toml::table* library = Table(node, "library", "a table with folders");
        if (!library) return;
        CheckKeys(*library, "library", kLibraryKeys);
        const toml::node* list = library->get("folders");
        // Unlike a playlist's items, the folders may be missing or an empty array; the library
        // then has none.
        if (!list) return;
        const toml::array* array = list->as_array();
        if (!array) {
            Fail(list->source(), "library.folders", "expected an array of folders, not " + Shown(*list));
            return;
        }
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (auto folder = Path((*array)[i], Element("library.folders", i))) folders.push_back(std::move(*folder));
        }
    }

    void ReadOutputs(const toml::node& node, DaemonConfig& config) {
        const toml::table* outputs = Table(node, "output", "a table of outputs");
        if (!outputs) return;
        for (const auto& [key, value] : *outputs) {
            const std::string path = Child("output", key.str());
            if (key.str().empty()) Fail(key.source(), path, "an output needs a name (or \"*\" for any other)");
            const toml::table* table = Table(value, path, "a table with scene or playlist");
            if (!table) continue;
            CheckKeys(*table, path, kOutputKeys);
            // The rule is made only once the value is known to be a table.
            OutputRule& rule = config.outputs[std::string(key.str())];
            Take(*table, "scene", path, rule.scene, &Reader::Path);
            if (const toml::node* playlist = table->get("playlist")) {
                if (auto name = Text(*playlist, Child(path, "playlist"))) rule.playlist = KnownPlaylist(*playlist, *name, path, config);
            }
            // Equal answers mean both keys or neither. It asks whether the keys are present, not
            // whether their values were accepted, so a scene with a bad path is not also reported
            // as missing.
            if (table->contains("scene") == table->contains("playlist")) {
                Fail(table->source(), path,
                     table->contains("scene") ? "names both a scene and a playlist; give one" : "names neither a scene nor a playlist");
            }
        }
    }

    // Returns the name if such a playlist was read, and otherwise reports it and returns an empty
    // name. That empty name never reaches a caller of Read, because the error withholds the
    // config.
    std::string KnownPlaylist(const toml::node& node, const std::string& name, const std::string& rulePath, const DaemonConfig& config) {
        if (config.playlists.contains(name)) return name;
        std::vector<std::string_view> names;
        // These are views of the map's own keys, valid here because the map does not change during
        // the call.
        for (const auto& [known, playlist] : config.playlists) names.push_back(known);
        Fail(node.source(), Child(rulePath, "playlist"), "no playlist named " + Quoted(name) + DidYouMean(name, names));
        return {};
    }

    // The value readers: each reports what is wrong with the value at `path` and returns nothing.

    const toml::table* Table(const toml::node& node, const std::string& path, std::string_view expected) {
        if (const toml::table* table = node.as_table()) return table;
        Fail(node.source(), path, "expected " + std::string(expected) + ", not " + Shown(node));
        return nullptr;
    }

    std::optional<double> Number(const toml::node& node, const std::string& path, NumberRange range) {
        // TOML keeps whole and fractional numbers apart; both are taken here, so fps = 30 and fps
        // = 30.0 read alike.
        const std::optional<double> value = node.is_number() ? node.value<double>() : std::nullopt;
        if (value && range.Holds(*value)) return value;
        Fail(node.source(), path, "expected a number from " + NumberText(range.low) + " to " + NumberText(range.high) + ", not " + Shown(node));
        return std::nullopt;
    }

    std::optional<double> FramesPerSecond(const toml::node& node, const std::string& path) {
        return Number(node, path, kFramesPerSecondRange);
    }

    std::optional<double> RenderScale(const toml::node& node, const std::string& path) {
        return Number(node, path, kRenderScaleRange);
    }

    std::optional<int> VolumePercent(const toml::node& node, const std::string& path) {
        // Only a TOML integer will do, so 50.0 is refused although 50 is accepted. The range is
        // checked before the value is narrowed to int.
        const auto* whole = node.as_integer();
        if (whole && kVolumePercentRange.Holds(static_cast<double>(whole->get()))) return static_cast<int>(whole->get());
        Fail(node.source(), path,
             "expected a whole number from " + NumberText(kVolumePercentRange.low) + " to " + NumberText(kVolumePercentRange.high) +
                 ", not " + Shown(node));
        return std::nullopt;
    }

    std::optional<bool> Boolean(const toml::node& node, const std::string& path) {
        if (const auto* truth = node.as_boolean()) return truth->get();
        Fail(node.source(), path, "expected true or false, not " + Shown(node));
        return std::nullopt;
    }

    std::optional<std::string> Text(const toml::node& node, const std::string& path) {
        if (const auto* text = node.as_string()) return text->get();
        Fail(node.source(), path, "expected a string, not " + Shown(node));
        return std::nullopt;
    }

    // `path` is where the value stands in the config, for messages; the file path is the value
    // itself. AbsolutePath resolves it and supplies the wording when it cannot.
    std::optional<std::string> Path(const toml::node& node, const std::string& path) {
        const auto* text = node.as_string();
        if (!text) {
            Fail(node.source(), path, "expected a path, not " + Shown(node));
            return std::nullopt;
        }
        std::string problem;
        auto absolute = AbsolutePath(text->get(), base_, problem);
        if (!absolute) Fail(node.source(), path, problem);
        return absolute;
    }

    // Two separate errors: text that is not a duration gets examples of the form, while a
    // well-formed one outside the limits, such as "0s", gets the limits. A bare number such as 600
    // is not a string and so falls under the first.
    std::optional<std::chrono::seconds> Interval(const toml::node& node, const std::string& path) {
        const auto* text = node.as_string();
        const auto duration = text ? ParseDuration(text->get()) : std::nullopt;
        if (!duration) {
            Fail(node.source(), path, "expected a duration such as \"10m\", \"90s\" or \"1h30m\", not " + Shown(node));
        } else if (*duration < std::chrono::seconds(1) || *duration > kLongestInterval) {
            Fail(node.source(), path, "expected a duration from 1s to " + DurationText(kLongestInterval) + ", not " + Shown(node));
        } else {
            return duration;
        }
        return std::nullopt;
    }

    // One of `choices`, written as `nameOf` names it.
    template <typename Choice, std::size_t Count, typename NameOf>
    std::optional<Choice> Word(const toml::node& node, const std::string& path, const Choice (&choices)[Count], NameOf nameOf) {
        std::vector<std::string_view> words;
        // The words come from the same function that names the choices, in the same order, so
        // words[i] belongs to choices[i] and the message lists exactly what is accepted.
        for (const Choice choice : choices) words.push_back(nameOf(choice));
        const auto* text = node.as_string();
        // A value that is not a string skips the loop and goes straight to the error, without a
        // suggestion. The comparison is exact, so letter case counts.
        for (std::size_t i = 0; text && i < Count; ++i) {
            if (text->get() == words[i]) return choices[i];
        }
        Fail(node.source(), path, "expected " + Choices(words) + ", not " + Shown(node) + (text ? DidYouMean(text->get(), words) : ""));
        return std::nullopt;
    }

    std::optional<PictureScaling> Scaling(const toml::node& node, const std::string& path) {
        return Word(node, path, kPictureScalings, PictureScalingName);
    }

    std::optional<CoveringWindows> CoveredBy(const toml::node& node, const std::string& path) {
        return Word(node, path, kCoveringWindows, CoveringWindowsName);
    }

    std::optional<BatteryRule> OnBattery(const toml::node& node, const std::string& path) {
        return Word(node, path, kBatteryRules, BatteryRuleName);
    }

    std::optional<double> BatteryPercent(const toml::node& node, const std::string& path) {
        return Number(node, path, kBatteryPercentRange);
    }

    std::optional<PlaylistOrder> Order(const toml::node& node, const std::string& path) {
        return Word(node, path, kPlaylistOrders, PlaylistOrderName);
    }

    std::string file_;
    // A reference, not a copy: the caller's PathBase has to live until Read returns.
    const PathBase& base_;
    std::vector<ConfigError> errors_;
};

// Unset becomes empty, which is how PathBase says there is no home; "~" paths are then refused
// with a message.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home == nullptr ? std::string() : std::string(home);
}

}  // namespace

// Joins keys by the same rule as the reader's own errors, so paths built elsewhere match them:
// "output" and "a.b" give output."a.b".
std::string ConfigKeyPath(std::initializer_list<std::string_view> keys) {
    std::string path;
    for (const std::string_view key : keys) path = Child(path, key);
    return path;
}

std::string ConfigError::Text() const {
    if (line == 0) return platform::ShownText(message, platform::kMostShownMessageCharacters);
    std::string text = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    if (!keyPath.empty()) text += keyPath + ": ";
    return platform::ShownText(text + message, platform::kMostShownMessageCharacters);
}

ConfigReading ReadConfigText(std::string_view text, const std::string& fileName, const PathBase& base) {
    return Reader(fileName, base).Read(text);
}

ConfigReading ReadConfigFile(const fs::path& path) {
    const std::string name = path.string();
    const auto placeless = [&](std::string message) { return ConfigReading{std::nullopt, {{name, 0, 0, {}, std::move(message)}}}; };
    std::error_code failure;
    // The size is checked before the file is read, so that an oversized regular file is refused
    // without being loaded into memory. The shift by 20 turns bytes into MiB for the message.
    if (fs::is_regular_file(path, failure) && fs::file_size(path, failure) > kLargestConfigBytes) {
        return placeless(name + " is larger than " + std::to_string(kLargestConfigBytes >> 20) + " MiB: too large for a config");
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(name, bytes, error)) return placeless(error);
    // The path is made absolute first, since the parent of a bare "config.toml" would be empty:
    // opened from /home/u, relative paths inside it are taken from /home/u. `base` lives to the
    // end of this function, which covers the whole read.
    const PathBase base{HomeFolder(), fs::absolute(path, failure).parent_path()};
    return ReadConfigText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name, base);
}
