/*
 * Plays one document or a folder's documents into the frame channel. RunFrames checks the channel,
 * lets a playlist choose the opening document, and starts the frame-sharing wallpaper. For a
 * playlist it wraps that wallpaper in PlaylistFrames, which passes the desktop calls through and
 * changes documents inside Follow, the call it answers before a frame is drawn. The OutputShow
 * made by PlaylistShow keeps the place in the list and the time, and moves into the wrapper.
 */
#include "app/commands/frames_command.h"

#include <sys/socket.h>

#include <memory>
#include <utility>

#include "app/desktop/daemon/document_load.h"
#include "app/desktop/daemon/output_show.h"
#include "app/desktop/daemon/playlist_documents.h"
#include "app/desktop/idle_governor.h"
#include "app/desktop/wallpaper_loop.h"
#include "os/frame_share/frame_channel.h"
#include "os/window/quit_signals.h"
#include "platform/text/shown_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// A playlist's documents on the one view: the next is read on a worker once the one on show has
// had its interval, and put on show between two frames; one that cannot be read is skipped.
class PlaylistFrames final : public WallpaperDesktop {
public:
    PlaylistFrames(std::unique_ptr<WallpaperDesktop> frames, OutputShow show, bool verbose, std::ostream& err)
        : frames_(std::move(frames)), show_(std::move(show)), verbose_(verbose), err_(err) {}

    Next Follow() override {
        const Next next = frames_->Follow();
        // When the wrapped desktop says anything but Draw, no document is loaded or changed, so a
        // playlist stands still along with its frames.
        if (next != Next::Draw) return next;
        if (load_ && load_->Ready()) PutOnShow();
        // An unfinished load blocks another, so one document at a time is read ahead. A finished
        // one was taken just above, which clears `load_`.
        if (!load_ && show_.Due(Clock::now())) {
            if (const std::optional<std::string> document = show_.Step(1)) {
                load_ = std::make_unique<DocumentLoad>(*document, Shelf().Find(*document));
            }
        }
        return next;
    }
    void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) override { frames_->Wait(timeout, alsoWatched); }
    std::vector<WallpaperView*> Views() override { return frames_->Views(); }
    void Remake(const std::function<bool(const std::string& output)>& changed) override { frames_->Remake(changed); }
    DocumentShelf& Shelf() override { return frames_->Shelf(); }

private:
    void PutOnShow() {
        LoadedDocument loaded = load_->Take();
        // Cleared before the outcome is known, so that a document that fails does not keep later
        // ones from being read.
        load_.reset();
        WallpaperView& view = *frames_->Views().front();
        if (loaded.document) {
            // ShowDocument works on this view's player, so the view is made current first.
            view.MakeCurrent();
            try {
                view.player->ShowDocument(std::move(*loaded.document), show_.Source().playlist.transitionSeconds,
                                          std::move(loaded.pictures), Shelf().Keep(std::move(loaded.shelved)));
                if (verbose_) err_ << "lumoraplay: shows " << platform::ShownText(loaded.path) << '\n';
                show_.Shown(loaded.path, Clock::now());
                return;
            } catch (const std::exception& failure) {
                // A document that was read but cannot be shown joins those that could not be read:
                // both are reported and skipped below.
                loaded.error = failure.what();
            }
        }
        err_ << "lumoraplay: skipping " << platform::ShownText(loaded.path) << ": " << platform::ShownText(loaded.error) << '\n';
        // The one on show stays for another interval.
        show_.Shown(show_.Current(), Clock::now());
    }

    std::unique_ptr<WallpaperDesktop> frames_;
    OutputShow show_;
    bool verbose_;
    std::ostream& err_;
    // Declared last and therefore destroyed first, so a load still under way is gone before the
    // wrapped desktop and its shelf.
    std::unique_ptr<DocumentLoad> load_;
};

bool IsSeqPacketSocket(int fd) {
    int type = 0;
    socklen_t size = sizeof type;
    // `type` counts only if getsockopt succeeds; a closed descriptor or one that is no socket
    // fails there and gives false.
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_SEQPACKET;
}

// The folder's documents as a show; none, said on `err` and the channel, when it holds none.
std::optional<OutputShow> PlaylistShow(const FramesOptions& options, std::ostream& err) {
    Playlist playlist{.items = {*options.playlist}, .interval = options.interval,
                      .order = options.shuffle ? PlaylistOrder::Shuffle : PlaylistOrder::Sequential, .transitionSeconds = 1.0};
    PlaylistDocuments found = FindPlaylistDocuments(playlist);
    for (const SkippedItem& skipped : found.skipped) {
        const std::string line = platform::ShownText(skipped.path) + ": " + skipped.reason;
        err << "lumoraplay: " << line << '\n';
        // A skipped item goes to the channel only if nothing is left to play. With some documents
        // found it is merely a warning on `err`.
        if (found.documents.empty()) os::frame_share::SendFailure(options.request.channel, line);
    }
    if (found.documents.empty()) return std::nullopt;
    return OutputShow({.scene = {}, .playlistName = "playlist", .playlist = std::move(playlist), .documents = std::move(found.documents)});
}

}  // namespace

int RunFrames(FramesOptions options, std::ostream& err) {
    os::window::InstallQuitSignals();
    if (!IsSeqPacketSocket(options.request.channel)) {
        err << "lumoraplay: --channel " << options.request.channel << " is not a frame channel (a sequenced-packet socket)\n";
        return 1;
    }
    std::optional<OutputShow> show;
    if (options.playlist) {
        show = PlaylistShow(options, err);
        if (!show) return 1;
        // The playlist replaces whatever document the options held. Shown then starts its
        // interval, which Due is measured against later.
        options.wallpaper.document = show->Step(1);
        show->Shown(*options.wallpaper.document, Clock::now());
    }
    std::unique_ptr<WallpaperDesktop> frames = StartFrameShareWallpaper(options.wallpaper, options.request, err);
    // The wrapper is made only around a wallpaper that started; a null one goes on to
    // PlayStartedWallpaper as it is.
    if (frames && show) frames = std::make_unique<PlaylistFrames>(std::move(frames), std::move(*show), options.wallpaper.verbose, err);
    return PlayStartedWallpaper(std::move(frames), options.wallpaper, err);
}
