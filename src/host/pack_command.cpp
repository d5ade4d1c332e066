#include "host/pack_command.h"

#include "document/document_error.h"
#include "platform/files/file_io.h"
#include "platform/resources/executable_path.h"
#include "platform/resources/executable_resources.h"
#include "scene/scene_document.h"

int RunPack(const PackOptions& options, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(options.document, bytes, error)) {
        err << "lumoraplay: " << error << '\n';
        return 1;
    }
    try {
        const bool playable = LoadSceneDocument(bytes).slideShow->HasPlayableSlide();
        if (!playable) throw DocumentError(DocumentErrorKind::BadContent, 0, "the slide show has no slide with a picture layer");
    } catch (const DocumentError& failure) {
        err << "lumoraplay: " << options.document << " is not a document this player can play: " << failure.what() << '\n';
        return 1;
    }
    const int width = options.size ? options.size->width : platform::kDefaultWindowWidth;
    const int height = options.size ? options.size->height : platform::kDefaultWindowHeight;
    platform::ResourcePackWriter resources;
    resources.Add(platform::kTypeDds, platform::kSceneDocumentResource, bytes);
    resources.AddString(platform::kWindowWidthString, std::to_string(width));
    resources.AddString(platform::kWindowHeightString, std::to_string(height));
    const std::string executable = platform::ExecutablePath();
    if (executable.empty()) {
        err << "lumoraplay: cannot find this program's own file to copy\n";
        return 1;
    }
    if (!platform::WriteExecutableWithResources(executable, resources.Build(), options.output, error)) {
        err << "lumoraplay: " << error << '\n';
        return 1;
    }
    return 0;
}
