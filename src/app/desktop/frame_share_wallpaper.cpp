/*
 * Runs a single player whose window sends its frames over a channel, and lets messages from the
 * channel's other end steer it. Start() builds the view and its player and keeps them only if the
 * player starts. After that, each Follow() first empties the channel, then pumps the player's
 * events and asks for a draw, or ends the loop when the channel is closed. Hidden and Shown
 * messages reach the loop only through the view's `hidden` flag.
 */
#include "app/desktop/frame_share_wallpaper.h"

#include <poll.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/player/startup_failure.h"
#include "os/desktop/connection_wait.h"
#include "os/frame_share/frame_channel.h"
#include "os/frame_share/frame_share_window.h"

namespace {

namespace frames = os::frame_share;

// The name the verbose lines give the one view.
constexpr const char* kViewName = "shared frames";

// Whatever a failed start said, without the program's prefix and the last line break: the text
// the item shows.
std::string FailureText(const std::string& said) {
    std::string text = said;
    // 12 is the length of "lumoraplay: ", so "lumoraplay: no scene\n" becomes "no scene". Only a
    // prefix at the very start is cut; one on a later line stays in the text.
    if (text.starts_with("lumoraplay: ")) text.erase(0, 12);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

class FrameShareWallpaper final : public WallpaperDesktop {
public:
    FrameShareWallpaper(const WallpaperOptions& options, const FrameShareRequest& request, std::ostream& err)
        : options_(options), request_(request), err_(err) {}

    // The player on its shared window; false when it cannot start, said on err and the channel.
    bool Start() {
        auto view = std::make_unique<WallpaperView>();
        view->output = kViewName;
        PlayerSettings settings;
        settings.width = request_.width;
        settings.height = request_.height;
        // The view is captured by reference to Start()'s local pointer, so this may run only
        // before that pointer is moved into view_. The view keeps a bare pointer to the window,
        // whose ownership goes to the caller.
        settings.makeWindow = [this, &view](std::string& error) -> std::unique_ptr<os::window::Window> {
            auto window = frames::FrameShareWindow::Create(request_.width, request_.height, request_.channel, error);
            view->window = window.get();
            return window;
        };
        settings.scaling = options_.scaling;
        settings.renderScale = options_.renderScale;
        settings.makeMusic = MusicKeptIn(view->music, options_.audio);
        settings.quiet = options_.quiet;
        view->player = std::make_unique<Player>(std::move(settings));
        // Collected first rather than written straight to err_, because a failure's text has to go
        // to the channel as well.
        std::ostringstream said;
        const bool started = StartPlayer(*view->player, {.document = options_.document, .showBox = false}, said);
        err_ << said.str();
        if (!started) {
            frames::SendFailure(request_.channel, FailureText(said.str()));
            return false;
        }
        if (options_.verbose) err_ << "lumoraplay: frames of " << request_.width << "x" << request_.height << " go out through shared memory\n";
        // Reached only on success; a failed start destroys the local view and leaves view_ null.
        view_ = std::move(view);
        return true;
    }

    Next Follow() override {
        // Takes all waiting messages before the frame, so a Hidden followed by a Shown in the same
        // turn leaves the view shown when it is drawn. A malformed message is logged and skipped,
        // and the ones behind it are still read.
        for (;;) {
            frames::ChannelMessage message;
            std::string error;
            const frames::ReceiveStatus status = frames::ReceiveMessage(request_.channel, message, error);
            if (status == frames::ReceiveStatus::Nothing) break;
            if (status == frames::ReceiveStatus::Closed) {
                if (options_.verbose) err_ << "lumoraplay: the frames' reader went away\n";
                return Next::End;
            }
            if (status == frames::ReceiveStatus::Malformed) {
                err_ << "lumoraplay: " << error << '\n';
                continue;
            }
            Take(message);
        }
        view_->player->PumpEvents();
        return Next::Draw;
    }

    void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) override {
        // The channel is waited on too, so a message or the reader's closing can wake the loop
        // before the timeout.
        os::desktop::WaitForEither(request_.channel, timeout, alsoWatched);
    }

    std::vector<WallpaperView*> Views() override { return {view_.get()}; }
    DocumentShelf& Shelf() override { return shelf_; }

    // The one view stays: its ring is the item's, and a new one is a new producer.
    void Remake(const std::function<bool(const std::string& output)>&) override {}

private:
    void Take(const frames::ChannelMessage& message) {
        // Other kinds are logged and dropped, leaving the view's state as it was.
        if (message.kind != frames::MessageKind::Hidden && message.kind != frames::MessageKind::Shown) {
            err_ << "lumoraplay: the frames' reader sent a message meant for it\n";
            return;
        }
        const bool hidden = message.kind == frames::MessageKind::Hidden;
        // A repeated message changes nothing, so the verbose lines appear only when the state
        // really flips.
        if (hidden == view_->hidden) return;
        view_->hidden = hidden;
        if (options_.verbose) err_ << (hidden ? "lumoraplay: paused: the wallpaper is hidden\n" : "lumoraplay: the wallpaper shows again\n");
    }

    const WallpaperOptions& options_;
    FrameShareRequest request_;
    std::ostream& err_;
    DocumentShelf shelf_;  // the one view's documents, a playlist's among them
    std::unique_ptr<WallpaperView> view_;
};

}  // namespace

// Returns the object only after Start() has succeeded, which is why Follow(), Views() and Take()
// can use view_ without a null check.
std::unique_ptr<WallpaperDesktop> StartFrameShareWallpaper(const WallpaperOptions& options, const FrameShareRequest& request,
                                                           std::ostream& err) {
    auto wallpaper = std::make_unique<FrameShareWallpaper>(options, request, err);
    if (!wallpaper->Start()) return nullptr;
    return wallpaper;
}
