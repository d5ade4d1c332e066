#include "app/commands/thumbnail_command.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/commands/render_command.h"
#include "app/commands/time_limited_child.h"
#include "app/player/document_source.h"
#include "platform/image/decoded_picture_budget.h"
#include "scene/scene_document.h"

namespace {

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

// When the first slide that shows a picture has faded in, in seconds; 0 when none does (the
// render then reports the document).
double FirstSlideShown(const std::string& document) {
    try {
        const SceneDocument scene = LoadSceneDocument(ReadDocumentBytes(document));
        for (const auto& slide : scene.slideShow->slides) {
            if (slide && slide->layer) return std::min<double>(slide->fadeIn.Value(), kLatestStart);
        }
    } catch (const std::exception&) {
        // The render says what is wrong with the document.
    }
    return 0.0;
}

int Fail(std::ostream& err, const std::string& error) {
    err << "lumoraplay: " << error << '\n';
    return 1;
}

// Nothing but the thumbnail is written and nobody is reached: a crash leaves no core file, Mesa
// keeps no shader cache, and SDL joins no session bus.
void WriteNothingElse() {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// In the child: reads the document and renders it into `picture` within the picture budget.
int RenderThumbnail(const ThumbnailOptions& options, const std::string& picture, std::ostream& err) {
    WriteNothingElse();
    platform::image::SetDecodedPictureBudget(options.pictureBudget * kMebibyte);
    RenderOptions render;
    render.document = options.document;
    render.output = picture;
    render.size = WindowGeometry{static_cast<int>(options.size), std::max(1, static_cast<int>(options.size) * 3 / 4)};
    render.at = FirstSlideShown(options.document);
    render.quiet = true;
    std::ostringstream written;  // file managers want no output
    const int status = RunRender(render, written, err);
    if (status == 0 && platform::image::DecodedPictureBudgetExceeded()) {
        return Fail(err, options.document + ": its pictures take more than the " +
                             std::to_string(options.pictureBudget) + " MiB a thumbnail may decode");
    }
    return status;
}

// A new hidden folder beside `output`, in the same file system, for the picture while it is made;
// nothing, with the reason in `error`, when none can be made there.
std::optional<std::filesystem::path> MakeFolderBeside(const std::string& output, std::string& error) {
    const std::filesystem::path target(output);
    const std::filesystem::path parent = target.parent_path().empty() ? "." : target.parent_path();
    std::string pattern = (parent / ("." + target.filename().string() + ".lumoraplay-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot write " + output + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return pattern;
}

int MoveIntoPlace(const std::string& picture, const std::string& output, std::ostream& err) {
    if (std::rename(picture.c_str(), output.c_str()) != 0) {
        return Fail(err, "cannot write " + output + ": " + std::strerror(errno));
    }
    return 0;
}

// The thumbnail's status once the child has ended; the picture goes into place only when the
// child made it. A child that failed has said why.
int Conclude(const ChildOutcome& outcome, const ThumbnailOptions& options, const std::string& picture,
             std::ostream& err) {
    switch (outcome.end) {
        case ChildEnd::Exited:
            return outcome.number == 0 ? MoveIntoPlace(picture, options.output, err) : outcome.number;
        case ChildEnd::Crashed:
            return Fail(err, options.document + ": the render ended on signal " + std::to_string(outcome.number) +
                                 " (" + ::strsignal(outcome.number) + ")");
        case ChildEnd::TimedOut:
            return Fail(err, options.document + ": no thumbnail within " + std::to_string(options.timeLimit) +
                                 " s; the render was stopped");
        case ChildEnd::Interrupted: return 128 + outcome.number;
        case ChildEnd::NotStarted:
            return Fail(err, std::string("cannot start the render: ") + std::strerror(outcome.number));
    }
    return 1;
}

}  // namespace

int RunThumbnail(const ThumbnailOptions& options, std::ostream& err) {
    std::string error;
    const auto folder = MakeFolderBeside(options.output, error);
    if (!folder) return Fail(err, error);
    const std::string picture = (*folder / "thumbnail.png").string();
    const ChildOutcome outcome = RunTimeLimitedChild([&] { return RenderThumbnail(options, picture, err); },
                                                     std::chrono::seconds(options.timeLimit));
    const int status = Conclude(outcome, options, picture, err);
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
    return status;
}
