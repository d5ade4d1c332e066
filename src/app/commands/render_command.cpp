#include "app/commands/render_command.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "app/player/document_source.h"
#include "app/export/music_mixdown.h"
#include "app/player/player.h"
#include "app/export/render_progress.h"
#include "app/player/startup_failure.h"
#include "app/export/video_output.h"
#include "os/window/quit_signals.h"
#include "os/window/terminal.h"
#include "platform/files/file_name.h"
#include "platform/image/picture_writer.h"
#include "platform/text/shown_text.h"
#include "os/video/video_encoder.h"

namespace {

PlayerSettings SettingsFor(const RenderOptions& options) {
    const platform::WindowSize carried = CarriedWindowSize();
    PlayerSettings settings = PlayerInNewWindow({
        .width = static_cast<std::uint32_t>(options.size ? options.size->width : carried.width),
        .height = static_cast<std::uint32_t>(options.size ? options.size->height : carried.height),
        .headless = true,
    });
    settings.fixedFramesPerSecond = options.framesPerSecond;
    settings.quiet = options.quiet;
    return settings;
}

struct RenderedFrame {
    std::uint32_t sequence;  // 0 for the first frame written
    std::span<const std::uint8_t> rgba;  // opaque RGBA rows, top-down
    std::uint32_t width;
    std::uint32_t height;
};

// Writes one frame where it goes; false, saying why, when it cannot.
using FrameWriter = std::function<bool(const RenderedFrame& frame, std::string& error)>;

int Fail(RenderProgress& progress, std::ostream& err, const std::string& error) {
    progress.Finish();
    err << "lumoraplay: " << error << '\n';
    return 1;
}

// The one frame loop of every render: frames at fixed steps from time 0, those before --at only
// moved, the others drawn, read back and handed to `write`.
int RenderFrames(Player& player, const RenderOptions& options, RenderProgress& progress, const FrameWriter& write,
                 std::ostream& err) {
    const auto firstWritten = static_cast<std::uint64_t>(std::llround(options.at * options.framesPerSecond));
    std::vector<std::uint8_t> rgba;
    for (std::uint64_t frame = 0; frame < firstWritten + options.frames; ++frame) {
        if (os::window::QuitSignalled()) {
            progress.Finish();
            return os::window::QuitSignalStatus();
        }
        if (frame < firstWritten) {
            player.MoveFrame();
            continue;
        }
        if (!player.RenderFrame()) return Fail(progress, err, "frame " + std::to_string(frame) + " could not be drawn");
        RenderedFrame rendered{static_cast<std::uint32_t>(frame - firstWritten), {}, 0, 0};
        if (!player.ReadFrame(rgba, rendered.width, rendered.height)) {
            return Fail(progress, err, "cannot read the rendered frame back");
        }
        rendered.rgba = rgba;
        if (std::string error; !write(rendered, error)) return Fail(progress, err, error);
        progress.FrameDone();
    }
    progress.Finish();
    return 0;
}

int RenderPictures(Player& player, const RenderOptions& options, RenderProgress& progress, std::ostream& out,
                   std::ostream& err) {
    const FrameWriter writePng = [&](const RenderedFrame& frame, std::string& error) {
        const auto path =
            options.frames == 1 ? std::optional(options.output) : SequenceFileName(options.output, frame.sequence);
        if (!path) {
            error = platform::ShownText(options.output) + " has no %d field to number the frames";
            return false;
        }
        if (!platform::image::WritePng(*path, frame.width, frame.height, frame.rgba, error)) return false;
        progress.Clear();
        out << platform::ShownText(*path) << std::endl;
        return true;
    };
    return RenderFrames(player, options, progress, writePng, err);
}

int RenderVideo(Player& player, const RenderOptions& options, RenderProgress& progress, std::ostream& out,
                std::ostream& err) {
    static std::ostream nowhere(nullptr);
    const PlayerSettings size = SettingsFor(options);
    std::string error;
    auto video = VideoOutput::Open({.path = options.output, .width = size.width, .height = size.height,
                                    .framesPerSecond = options.framesPerSecond},
                                   std::make_unique<MusicMixdown>(player.Show()->audioItems, options.quiet ? nowhere : err),
                                   error);
    if (!video) return Fail(progress, err, error);
    const FrameWriter encode = [&](const RenderedFrame& frame, std::string& frameError) {
        return video->Write(frame.rgba, frameError);
    };
    if (const int status = RenderFrames(player, options, progress, encode, err); status != 0) return status;
    if (!video->Finish(error)) return Fail(progress, err, error);
    out << platform::ShownText(options.output) << '\n';
    return 0;
}

RenderProgress::Style ProgressStyleFor(const RenderOptions& options) {
    if (options.quiet) return RenderProgress::Style::None;
    return os::window::StandardErrorIsTerminal() ? RenderProgress::Style::Bar : RenderProgress::Style::Lines;
}

}  // namespace

std::optional<RenderTarget> RenderTargetFor(const std::string& output) {
    if (os::video::ContainerFor(output)) return RenderTarget::Video;
    if (platform::HasExtension(output, ".png")) return RenderTarget::Pictures;
    return std::nullopt;
}

std::optional<std::uint32_t> VideoFrameCount(double seconds, double framesPerSecond) {
    const double frames = std::round(seconds * framesPerSecond);
    if (!std::isfinite(frames) || frames < 1.0 || frames > kMostFrames) return std::nullopt;
    return static_cast<std::uint32_t>(frames);
}

std::optional<std::string> SequenceFileName(const std::string& pattern, std::uint32_t index) {
    std::string name;
    bool filled = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            name += '%';
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) != 0) ++end;
        if (filled || end >= pattern.size() || pattern[end] != 'd' || end - i > 4) return std::nullopt;
        const std::string digits = pattern.substr(i + 1, end - i - 1);
        const std::size_t width = digits.empty() ? 0 : std::stoul(digits);
        std::string number = std::to_string(index);
        if (number.size() < width) number.insert(0, width - number.size(), '0');
        name += number;
        filled = true;
        i = end;
    }
    if (!filled) return std::nullopt;
    return name;
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    os::window::InstallQuitSignals();
    Player player(SettingsFor(options));
    if (!StartPlayer(player, {.document = options.document, .showBox = false}, err)) return 1;
    RenderProgress progress(err, options.frames, ProgressStyleFor(options));
    if (RenderTargetFor(options.output) == RenderTarget::Video) return RenderVideo(player, options, progress, out, err);
    return RenderPictures(player, options, progress, out, err);
}
