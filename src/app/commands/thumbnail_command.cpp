#include "app/commands/thumbnail_command.h"

#include <algorithm>
#include <sstream>

#include "app/commands/render_command.h"
#include "app/player/document_source.h"
#include "scene/scene_document.h"

namespace {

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

}  // namespace

int RunThumbnail(const ThumbnailOptions& options, std::ostream& err) {
    RenderOptions render;
    render.document = options.document;
    render.output = options.output;
    render.size = WindowGeometry{static_cast<int>(options.size), std::max(1, static_cast<int>(options.size) * 3 / 4)};
    render.at = FirstSlideShown(options.document);
    render.quiet = true;
    std::ostringstream written;  // file managers want no output
    return RunRender(render, written, err);
}
