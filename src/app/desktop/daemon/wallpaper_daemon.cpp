/*
 * Runs the wallpaper on each output: it reads the config, decides which document an output shows,
 * steps playlists and carries out the controllers' commands. The frame loop calls Follow, which
 * puts finished loads on show and starts those that are due; file changes and SIGHUP arrive
 * through the event sources and lead to Reload. states_ holds one show and at most one pending
 * load per output name, beside the views that the desktop owns. Commands and reloads change
 * overrides_, config_ and options_, then update the views, and Changed tells the listener.
 */
#include "app/desktop/daemon/wallpaper_daemon.h"

#include <algorithm>
#include <cstdlib>

#include "app/desktop/daemon/config_reader.h"
#include "app/desktop/daemon/playlist_documents.h"
#include "app/desktop/wayland_wallpaper.h"
#include "app/desktop/x11_wallpaper.h"
#include "platform/text/shown_text.h"

namespace {

// A variable that is set but empty counts as no Wayland session.
bool InWaylandSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0';
}

std::string OutputList(const std::vector<WallpaperView*>& views) {
    std::string list;
    for (const WallpaperView* view : views) list += (list.empty() ? "" : ", ") + view->output;
    return list.empty() ? "none" : list;
}

// Several reasons can hold at once and the first one here wins: a view that is held and also
// covered reports Asked.
PauseReason PauseReasonOf(const WallpaperView& view) {
    if (view.held) return PauseReason::Asked;
    if (!view.idleRule.empty()) return PauseReason::IdleRule;
    return view.hidden ? PauseReason::Covered : PauseReason::Playing;
}

// The settings but the volume, which a reload applies without remaking the outputs.
GlobalSettings WithoutVolume(GlobalSettings settings) {
    settings.volumePercent = 0;
    return settings;
}

// Every error of a config that did not read, one located line each.
std::string ErrorLines(const ConfigReading& reading) {
    std::string lines;
    for (const ConfigError& error : reading.errors) lines += (lines.empty() ? "" : "\n") + error.Text();
    return lines;
}

}  // namespace

WallpaperDaemon::WallpaperDaemon(std::filesystem::path configPath, bool verbose, EventSources& sources, std::ostream& err,
                                 os::desktop::WaylandRole role)
    : configPath_(std::move(configPath)), verbose_(verbose), role_(role), sources_(sources), err_(err) {}

WallpaperDaemon::~WallpaperDaemon() {
    // The descriptors leave the event sources before the members behind them are destroyed; their
    // callbacks capture `this`.
    if (watch_ && watch_->Fd() >= 0) sources_.Remove(watch_->Fd());
    if (hangup_.Fd() >= 0) sources_.Remove(hangup_.Fd());
    states_.clear();  // the workers finish before the views go
}

// Returns false when the config does not read or no desktop starts. A failed file watch is only
// reported, since SIGHUP can still ask for a reload.
bool WallpaperDaemon::Start() {
    const ConfigReading reading = ReadConfigFile(configPath_);
    if (!reading.config) {
        err_ << ErrorLines(reading) << '\n';
        return false;
    }
    config_ = *reading.config;
    ApplySettings();
    // Set before the desktop starts, because the desktop asks it for the document of each view it
    // opens.
    options_.documentFor = [this](const std::string& output) { return DocumentFor(output); };
    std::string problem;
    watch_ = std::make_unique<ConfigWatch>(configPath_, problem);
    if (watch_->Fd() < 0) err_ << "lumoraplay: " << problem << "; the config is read again on SIGHUP only\n";
    if (watch_->Fd() >= 0) sources_.Add(watch_->Fd(), [this] { TakeConfigNews(); });
    if (hangup_.Fd() >= 0) sources_.Add(hangup_.Fd(), [this] { TakeHangup(); });
    // The plain window role takes the Wayland path even when the session variable is not set.
    const bool wayland = InWaylandSession() || role_ == os::desktop::WaylandRole::PlainWindow;
    desktop_ = wayland ? StartWaylandWallpaper(options_, err_) : StartX11Wallpaper(options_, err_);
    return desktop_ != nullptr;
}

// Copies the config into the options that new views are made from. Volume() and muted_ stand in
// for the raw config values so that what a controller asked for outlasts a remake.
void WallpaperDaemon::ApplySettings() {
    const GlobalSettings& settings = config_.settings;
    options_.framesPerSecond = settings.framesPerSecond;
    options_.audio = {.silent = settings.silent, .volumePercent = Volume(), .muted = muted_};
    options_.scaling = settings.scaling;
    options_.renderScale = settings.renderScale;
    options_.pauseWhenCovered = settings.pauseWhenCovered;
    options_.cover = settings.cover;
    options_.idle = settings.idle;
    options_.verbose = verbose_;
    options_.role = role_;
}

// A rule made by Set wins over the config's. The pointer may lead into overrides_, so it must not
// be kept across a change to that map.
const OutputRule* WallpaperDaemon::RuleFor(const std::string& output) const {
    const auto overridden = overrides_.find(output);
    return overridden != overrides_.end() ? &overridden->second : config_.RuleFor(output);
}

// There are three outcomes: none when no rule covers the output, a source without documents when
// the rule has nothing playable, and a source ready to play. `skipped` may be null, for callers
// that just compare sources and want no messages.
std::optional<OutputSource> WallpaperDaemon::SourceFor(const std::string& output, std::vector<std::string>* skipped) const {
    const OutputRule* rule = RuleFor(output);
    if (rule == nullptr) return std::nullopt;
    OutputSource source;
    if (!rule->scene.empty()) {
        source.scene = rule->scene;
        if (const auto reason = UnplayableReason(rule->scene)) {
            if (skipped) skipped->push_back("cannot play " + rule->scene + ": " + *reason);
        } else {
            source.documents.push_back(rule->scene);
        }
        return source;
    }
    const auto playlist = config_.playlists.find(rule->playlist);
    if (playlist == config_.playlists.end()) return source;  // the reader refuses such a config
    source.playlistName = rule->playlist;
    source.playlist = playlist->second;
    PlaylistDocuments found = FindPlaylistDocuments(playlist->second);
    source.documents = std::move(found.documents);
    if (skipped) {
        for (const SkippedItem& item : found.skipped) skipped->push_back("playlist \"" + rule->playlist + "\" skips " + item.path + ": " + item.reason);
    }
    return source;
}

// Asked by the desktop for each view it opens: the output's show starts afresh.
std::optional<std::string> WallpaperDaemon::DocumentFor(const std::string& output) {
    std::vector<std::string> skipped;
    std::optional<OutputSource> source = SourceFor(output, &skipped);
    for (const std::string& line : skipped) err_ << "lumoraplay: output " << output << ": " << line << '\n';
    // Erased before the checks below, so an output that ends up showing nothing keeps no old show.
    // If a load was pending, this waits for its worker, as destroying a std::async future does.
    states_.erase(output);
    // Said once for each config: the desktop asks again whenever the monitors change.
    const bool untold = toldNothing_.insert(output).second;
    if (!source) {
        if (untold) err_ << "lumoraplay: output " << output << " has no rule in the config and shows nothing\n";
        return std::nullopt;
    }
    if (source->documents.empty()) {
        const std::string what = source->playlistName.empty() ? "its scene" : "playlist \"" + source->playlistName + "\"";
        if (untold) err_ << "lumoraplay: output " << output << ": " << what << " has nothing to play; the output shows nothing\n";
        return std::nullopt;
    }
    toldNothing_.erase(output);
    OutputState& state = states_.emplace(output, OutputState(OutputShow(std::move(*source)))).first->second;
    // The documents are not empty here, so the step has a value. It counts as shown straight away,
    // without a DocumentLoad, which starts the playlist's interval now.
    std::optional<std::string> first = state.show.Step(1);
    state.show.Shown(*first, Clock::now());
    return first;
}

// Called once per turn of the frame loop. Playlists move on only when the desktop says to draw; a
// reload that changed the frame rate ends the loop through restart_.
WallpaperDesktop::Next WallpaperDaemon::Follow() {
    const WallpaperDesktop::Next next = desktop_->Follow();
    if (next != WallpaperDesktop::Next::Draw) return next;
    if (PlaylistsWaiting()) AdvancePlaylists();
    return restart_ ? WallpaperDesktop::Next::End : WallpaperDesktop::Next::Draw;
}

// Looked at every turn, without allocating: whether a show has a document read or is due one.
bool WallpaperDaemon::PlaylistsWaiting() const {
    const Clock::time_point now = Clock::now();
    return std::any_of(states_.begin(), states_.end(), [&](const auto& entry) {
        const OutputState& state = entry.second;
        // While a load is pending, only its being ready matters, not the interval. A playlist of
        // one document is not reloaded when its interval ends.
        return state.next ? state.next->Ready() : state.show.Due(now) && state.show.Source().documents.size() > 1;
    });
}

void WallpaperDaemon::Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) {
    desktop_->Wait(timeout, alsoWatched);
}

// Reports the change after the desktop has remade its views, so that a listener asking for the
// status sees the new ones.
void WallpaperDaemon::Remake(const std::function<bool(const std::string& output)>& changed) {
    desktop_->Remake(changed);
    Changed();
}

// Each playlist reads its next document once the one on show has had its interval, and puts it on
// show once it is read.
void WallpaperDaemon::AdvancePlaylists() {
    const Clock::time_point now = Clock::now();
    const std::vector<WallpaperView*> views = desktop_->Views();
    // The shows of outputs that went go with their views.
    std::erase_if(states_, [&](const auto& entry) {
        return std::none_of(views.begin(), views.end(), [&](const WallpaperView* view) { return view->output == entry.first; });
    });
    for (WallpaperView* view : views) {
        const auto found = states_.find(view->output);
        if (found == states_.end()) continue;
        OutputState& state = found->second;
        // The finished load goes first: success restarts the interval and a failure may already
        // have started another load, so the next check does not start a second one.
        if (state.next && state.next->Ready()) PutOnShow(*view, state);
        if (!state.next && state.show.Due(now) && state.show.Source().documents.size() > 1) StartLoad(state, 1);
    }
}

// Step moves the show's sequence or history at once, even though the document appears only after
// PutOnShow. Callers therefore avoid a second step while a load is pending.
void WallpaperDaemon::StartLoad(OutputState& state, int step) {
    const std::optional<std::string> document = state.show.Step(step);
    if (!document) return;
    // When another output is already reading this document, its load is followed, so the file is
    // read once for both. Otherwise the load starts from the shelf's entry, or from disk when the
    // entry is null.
    if (const DocumentLoad* underWay = LoadUnderWay(*document)) {
        state.next = DocumentLoad::Following(*underWay);
    } else {
        state.next = std::make_unique<DocumentLoad>(*document, Shelf().Find(*document));
    }
}

// The pointer belongs to the state it was found in and holds until that state's load is reset or
// replaced; StartLoad uses it at once.
const DocumentLoad* WallpaperDaemon::LoadUnderWay(const std::string& document) const {
    for (const auto& [output, state] : states_) {
        if (state.next && state.next->Path() == document) return state.next.get();
    }
    return nullptr;
}

// Expects a load that is ready, as Take would otherwise stall the frame. A document that could not
// be read and one that the player throws on both end in the skip at the bottom.
void WallpaperDaemon::PutOnShow(WallpaperView& view, OutputState& state) {
    LoadedDocument loaded = state.next->Take();
    // Cleared before another load starts, or LoadUnderWay could find this one, whose result has
    // already been taken.
    state.next.reset();
    if (loaded.document) {
        // The player makes its graphics objects in the context that is current, so this view's
        // must be current before ShowDocument.
        view.MakeCurrent();
        try {
            // The transition is a playlist setting; a single scene replaces the old one with none.
            const double transition = state.show.IsPlaylist() ? state.show.Source().playlist.transitionSeconds : 0.0;
            view.player->ShowDocument(std::move(*loaded.document), transition, std::move(loaded.pictures),
                                      Shelf().Keep(std::move(loaded.shelved)));
            state.show.Shown(loaded.path, Clock::now());
            state.failures = 0;
            if (verbose_) err_ << "lumoraplay: output " << view.output << " shows " << loaded.path << '\n';
            if (verbose_) SayWhenSharing(view, platform::ShownText(loaded.path), err_);
            Changed();
            return;
        } catch (const std::exception& failure) {
            loaded.error = failure.what();
        }
    }
    err_ << "lumoraplay: output " << view.output << ": skipping " << loaded.path << ": " << loaded.error << '\n';
    // The next one is tried at once, until every document has failed in a row; then the one on
    // show stays for another interval.
    if (++state.failures < state.show.Source().documents.size()) {
        StartLoad(state, 1);
    } else {
        state.failures = 0;
        state.show.Shown(state.show.Current(), Clock::now());
    }
}

void WallpaperDaemon::TakeHangup() {
    // Take also empties the descriptor; left unread, it would stay readable and wake the loop
    // again and again. Reload has already written its errors to err_, so the text is not used
    // here.
    if (!hangup_.Take()) return;
    std::string error;
    Reload(error);
}

void WallpaperDaemon::TakeConfigNews() {
    if (!watch_->FileChanged()) return;
    std::string error;
    Reload(error);
}

// An output without a show counts as changed, so one that had nothing to play is looked at again.
// SourceFor reads the disk, so a new file in a playlist's folder is a change even when the config
// text is the same.
bool WallpaperDaemon::ChangedOnReload(const std::string& output) const {
    const auto found = states_.find(output);
    return found == states_.end() || SourceFor(output, nullptr) != found->second.show.Source();
}

// A config with errors changes nothing: the function returns before config_ and the overrides are
// touched. A good one also drops the rules that Set made.
bool WallpaperDaemon::Reload(std::string& error) {
    const ConfigReading reading = ReadConfigFile(configPath_);
    if (!reading.config) {
        error = ErrorLines(reading);
        err_ << "lumoraplay: " << configPath_.string() << " has errors; the last good config plays on:\n" << error << '\n';
        return false;
    }
    // A new volume in the file replaces the controllers' and is heard at once, without remaking.
    const bool volumeChanged = reading.config->settings.volumePercent != config_.settings.volumePercent;
    const bool settingsChanged = WithoutVolume(reading.config->settings) != WithoutVolume(config_.settings);
    const bool paceChanged = reading.config->settings.framesPerSecond != config_.settings.framesPerSecond;
    config_ = *reading.config;
    // With 80 in the file and 30 asked for by a controller, a reload that still says 80 keeps 30,
    // while one that says 60 plays at 60. The asked value goes first because Volume() prefers it.
    // When other settings changed too, ApplySettings passes the volume on instead.
    if (volumeChanged) askedVolume_.reset();
    if (volumeChanged && !settingsChanged) HearVolume(Volume());
    overrides_.clear();
    toldNothing_.clear();
    if (verbose_) err_ << "lumoraplay: read " << configPath_.string() << " again\n";
    if (settingsChanged) {
        ApplySettings();
        Remake([](const std::string&) { return true; });
    } else {
        ApplyRules();
    }
    restart_ = paceChanged;
    return true;
}

// Changes what it can in place first, then has the desktop remake just the outputs that were left
// with nothing to show. Remake also reports the change when that list is empty.
void WallpaperDaemon::ApplyRules() {
    const std::vector<std::string> remade = ReloadInPlace();
    Remake([&](const std::string& output) { return std::find(remade.begin(), remade.end(), output) != remade.end(); });
}

// Outputs whose rule changed to another document or playlist keep their view and read their new
// first document on a worker, as a playlist does; the outputs left with nothing to show are
// returned, to be closed.
std::vector<std::string> WallpaperDaemon::ReloadInPlace() {
    std::vector<std::string> remade;
    for (const WallpaperView* view : desktop_->Views()) {
        // An output whose source compares equal is left alone, so its playlist keeps its place and
        // interval.
        if (!ChangedOnReload(view->output)) continue;
        std::vector<std::string> skipped;
        std::optional<OutputSource> source = SourceFor(view->output, &skipped);
        if (!source || source->documents.empty()) {
            remade.push_back(view->output);
            continue;
        }
        for (const std::string& line : skipped) err_ << "lumoraplay: output " << view->output << ": " << line << '\n';
        // The new show has no current document until PutOnShow records one: Status reports none
        // meanwhile, and Due stays false. Replacing a state with a pending load waits for that
        // load's worker.
        OutputState& state = states_.insert_or_assign(view->output, OutputState(OutputShow(std::move(*source)))).first->second;
        StartLoad(state, 1);
    }
    return remade;
}

// An empty name picks every view and succeeds even when there are none; a name that matches
// nothing fails and lists the outputs there are. Matches are appended to `views`.
bool WallpaperDaemon::Pick(std::string_view output, std::vector<WallpaperView*>& views, std::string& error) const {
    const std::vector<WallpaperView*> all = desktop_->Views();
    for (WallpaperView* view : all) {
        if (output.empty() || view->output == output) views.push_back(view);
    }
    if (!output.empty() && views.empty()) {
        error = "no output named \"" + std::string(output) + "\"; the outputs are: " + OutputList(all);
        return false;
    }
    return true;
}

// No value for `held` means toggle, and the picked views then move together: if one of them is not
// held, all become held, otherwise all are released. Releasing clears the request alone, so a view
// that is covered or under an idle rule still reports itself paused.
bool WallpaperDaemon::Hold(std::string_view output, std::optional<bool> held, std::string& error) {
    std::vector<WallpaperView*> views;
    if (!Pick(output, views, error)) return false;
    const bool anyPlaying = std::any_of(views.begin(), views.end(), [](const WallpaperView* view) { return !view->held; });
    for (WallpaperView* view : views) view->held = held.value_or(anyPlaying);
    Changed();
    return true;
}

bool WallpaperDaemon::Pause(std::string_view output, std::string& error) { return Hold(output, true, error); }
bool WallpaperDaemon::Resume(std::string_view output, std::string& error) { return Hold(output, false, error); }
bool WallpaperDaemon::Toggle(std::string_view output, std::string& error) { return Hold(output, std::nullopt, error); }

// Outputs without a playlist, or with a load pending, are passed over and the call still succeeds.
// The step is seen later, when Follow finds the document ready.
bool WallpaperDaemon::StepPlaylist(std::string_view output, int step, std::string& error) {
    std::vector<WallpaperView*> views;
    if (!Pick(output, views, error)) return false;
    for (WallpaperView* view : views) {
        const auto found = states_.find(view->output);
        // A document already being read is the step: waiting for its worker would stall a frame.
        if (found == states_.end() || !found->second.show.IsPlaylist() || found->second.next) continue;
        StartLoad(found->second, step);
    }
    return true;
}

bool WallpaperDaemon::Next(std::string_view output, std::string& error) { return StepPlaylist(output, 1, error); }
bool WallpaperDaemon::Previous(std::string_view output, std::string& error) { return StepPlaylist(output, -1, error); }

// A playlist's name wins over a file of the same name. The rule is kept per output present now, so
// an output that appears later follows the config, and it lasts until the next successful reload.
bool WallpaperDaemon::Set(std::string_view output, std::string_view sceneOrPlaylist, std::string& error) {
    std::vector<WallpaperView*> views;
    if (!Pick(output, views, error)) return false;
    OutputRule rule;
    if (config_.playlists.contains(sceneOrPlaylist)) {
        rule.playlist = sceneOrPlaylist;
    } else {
        std::error_code failed;
        // Normalised so that one file has one spelling: sources, loads and shelf entries are
        // matched by path text, and "/a/../b.scene" becomes "/b.scene". If absolute fails it gives
        // an empty path, which the check below refuses.
        rule.scene = std::filesystem::absolute(std::string(sceneOrPlaylist), failed).lexically_normal();
        if (const auto reason = UnplayableReason(rule.scene)) {
            error = "cannot play " + std::string(sceneOrPlaylist) + ": " + *reason;
            return false;
        }
    }
    for (const WallpaperView* view : views) overrides_[view->output] = rule;
    ApplyRules();
    return true;
}

bool WallpaperDaemon::SetVolume(int percent, std::string& error) {
    if (percent < 0 || percent > 100) {
        error = "the volume is a whole number from 0 to 100, not " + std::to_string(percent);
        return false;
    }
    // Kept apart from the config, so a reload can tell the file's volume from the one asked for.
    askedVolume_ = percent;
    HearVolume(percent);
    return true;
}

int WallpaperDaemon::Volume() const { return askedVolume_.value_or(config_.settings.volumePercent); }

void WallpaperDaemon::HearVolume(int percent) {
    for (WallpaperView* view : desktop_->Views()) {
        // A view may have no music, and is then passed over.
        if (view->music) view->music->SetUserVolume(percent);
    }
    options_.audio.volumePercent = percent;  // and the views made later
    Changed();
}

bool WallpaperDaemon::SetMuted(bool muted, std::string&) {
    for (WallpaperView* view : desktop_->Views()) {
        if (view->music) view->music->SetMuted(muted);
    }
    // Remembered as well as applied, because ApplySettings rebuilds the audio options from it.
    muted_ = muted;
    options_.audio.muted = muted;  // and the views made later
    Changed();
    return true;
}

// Takes a fresh snapshot from the views and their shows. A view without a show keeps the default
// document and playlist fields, and a single scene reports position -1 and length 0, which keeps
// it from counting as something to skip through.
DaemonStatus WallpaperDaemon::Status() const {
    DaemonStatus status;
    status.volumePercent = Volume();
    status.muted = muted_;
    for (const WallpaperView* view : desktop_->Views()) {
        OutputStatus output;
        output.name = view->output;
        if (const auto found = states_.find(view->output); found != states_.end()) {
            const OutputShow& show = found->second.show;
            output.document = show.Current();
            output.playlist = show.Source().playlistName;
            output.playlistPosition = show.IsPlaylist() ? show.Position() : -1;
            output.playlistLength = show.IsPlaylist() ? static_cast<int>(show.Source().documents.size()) : 0;
        }
        output.paused = PauseReasonOf(*view);
        // The rule is named only when it is the deciding reason; a view that was also asked to
        // pause reports no rule.
        if (output.paused == PauseReason::IdleRule) output.rule = view->idleRule;
        status.outputs.push_back(std::move(output));
    }
    return status;
}

void WallpaperDaemon::Changed() {
    // The listener is optional, and commands may run before one is set.
    if (changed_) changed_();
}
