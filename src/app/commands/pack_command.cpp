/*
 * Builds a stand-alone player by copying the running executable together with a block of
 * resources: the document, the window size and the library resources the document asks for.
 * RunPack first checks the output path, then reads the document and runs its opening on a null
 * device, which both proves that it loads and collects the library reads. Those reads decide what
 * AddCarriedLibraries copies into the block. The output is written only in the last step, so a
 * document that fails to load leaves an existing output as it was.
 */
#include "app/commands/pack_command.h"

#include <map>
#include <set>

#include "document/document_error.h"
#include "document/resource_resolver.h"
#include "app/player/document_source.h"
#include "platform/files/file_io.h"
#include "platform/resources/executable_path.h"
#include "platform/resources/executable_resources.h"
#include "platform/resources/resource_library.h"
#include "platform/text/shown_text.h"
#include "render/frame_context.h"
#include "scene/scene_document.h"

namespace {

// Why `output` may not be written, or empty when it may.
std::string OutputProblem(const PackOptions& options) {
    // Tested ahead of `force`, so --force cannot override this refusal.
    if (platform::SameFile(options.document, options.output)) {
        return "will not write the player over its own document " + platform::ShownText(options.document);
    }
    if (options.force || !platform::FileExists(options.output)) return {};
    std::string error;
    // Either a block that reads or a reported error lets the file be replaced without --force;
    // only a file that yields neither is refused.
    if (platform::ReadAppendedResources(options.output, error) || !error.empty()) return {};
    return platform::ShownText(options.output) + " exists and is not a player; --force replaces it";
}

// Prepares the scene on a null device as the player would, noting every library resource it
// asks for. Raises DocumentError when the document cannot be played.
std::set<LibraryRead> LibraryResourcesUsed(std::span<const std::uint8_t> bytes, platform::WindowSize size) {
    SceneDocument document = LoadSceneDocument(bytes);
    std::string error;
    const auto device = platform::gfx::CreateDevice(
        platform::gfx::Backend::Null,
        {static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), nullptr}, error);
    ResourceResolver resources(*document.resources, device.get());
    FrameContext context;
    context.device = device.get();
    context.resources = &resources;
    // The cache notes a read when the scene asks for it, so the result covers what preparing,
    // starting and one update request. It is returned by value because the resolver ends with this
    // function.
    document.slideShow->PrepareSlides(context);
    document.slideShow->StartSlides(context);
    document.slideShow->Update(context);
    return resources.Cache().libraryReads;
}

// Adds to `block` the used resources that each library holds, one carried pack per library.
void AddCarriedLibraries(platform::ResourcePackWriter& block, const std::set<LibraryRead>& used) {
    std::map<std::string, platform::ResourcePackWriter> libraries;
    for (const LibraryRead& read : used) {
        std::string reason;
        const std::string name = ToUtf8(read.library);
        const auto library = platform::OpenResourceLibrary(name, reason);
        const auto bytes = library ? library->Find(read.type, static_cast<std::uint32_t>(read.number)) : std::nullopt;
        // A library that does not open, or lacks the resource, is passed over without a message.
        // The map entry is made on the first hit, so a library that yields nothing is not carried
        // at all.
        if (bytes) libraries[name].Add(read.type, static_cast<std::uint32_t>(read.number), *bytes);
    }
    std::uint32_t index = 0;
    for (const auto& [name, library] : libraries) {
        // The map is ordered by name, so when there are more libraries than the limit, those last
        // in that order are left out.
        if (index == platform::kMaxCarriedLibraries) break;
        platform::AddCarriedLibrary(block, index++, name, library.Build());
    }
}

}  // namespace

int RunPack(const PackOptions& options, std::ostream& err) {
    if (const std::string problem = OutputProblem(options); !problem.empty()) {
        err << "lumoraplay: " << problem << '\n';
        return 1;
    }
    // One size serves both the trial run and the strings stored in the block, so the scene is
    // prepared at the size the player will open with.
    const platform::WindowSize size{options.size ? options.size->width : platform::kDefaultWindowWidth,
                                    options.size ? options.size->height : platform::kDefaultWindowHeight};
    std::vector<std::uint8_t> bytes;
    std::set<LibraryRead> used;
    try {
        bytes = ReadDocumentBytes(options.document);
        used = LibraryResourcesUsed(bytes, size);
    } catch (const UnreadableDocument& failure) {
        err << "lumoraplay: " << failure.what() << '\n';
        return 1;
    } catch (const DocumentError& failure) {
        err << "lumoraplay: " << kOpenFailureMessage << ' ' << failure.what() << '\n';
        return 1;
    }
    platform::ResourcePackWriter block;
    block.Add(platform::kTypeDds, platform::kSceneDocumentResource, bytes);
    block.AddString(platform::kWindowWidthString, std::to_string(size.width));
    block.AddString(platform::kWindowHeightString, std::to_string(size.height));
    AddCarriedLibraries(block, used);
    const std::string executable = platform::ExecutablePath();
    std::string error;
    if (executable.empty()) {
        err << "lumoraplay: cannot find this program's own file to copy\n";
        return 1;
    }
    if (!platform::WriteExecutableWithResources(executable, block.Build(), options.output, error)) {
        err << "lumoraplay: " << error << '\n';
        return 1;
    }
    return 0;
}
