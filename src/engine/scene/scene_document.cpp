#include "scene/scene_document.h"

#include "document/document_error.h"
#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "document/resource_resolver.h"

namespace {

SceneDocument ReadDocument(ResourceBuffer& buffer, FieldSink* sink) {
    if (buffer.Size() == 0) throw DocumentError(DocumentErrorKind::NoDocument, 0, "the document is empty");
    ArchiveReader archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read, sink);

    SceneDocument document;
    document.header.clear();
    walk.String("header", document.header);
    document.slideShow = std::make_unique<SlideShow>();
    document.slideShow->WalkRecord(walk);
    document.resources = std::make_shared<ResourceRecord>();
    document.resources->WalkRecord(walk);
    document.trailingBytes = buffer.Remaining();
    return document;
}

// Fills what the generators of slide `index` left out of their description to be taken from the
// slide's picture, its size read from the picture file's header as the player would load it.
void FillPictureDefaults(const Slide& slide, std::size_t index, const ResourceRecord& resources, TextureCache& libraries,
                         DescriptionSource& source) {
    std::optional<platform::image::PictureSize> size;
    std::string error;  // why the size cannot be read, once it was tried
    for (std::size_t i = 0; i < slide.generators.size(); ++i) {
        Generator* generator = slide.generators[i].get();
        if (generator == nullptr || !generator->AwaitsPicture()) continue;
        if (!size && error.empty()) size = LinkedPictureSize(resources, slide.layer->imageLink.Key(), libraries, error);
        if (size) {
            generator->TakePictureDefaults(size->width, size->height);
            continue;
        }
        source.Problem("slides[" + std::to_string(index) + "].generators[" + std::to_string(i) + "]",
                       "the centre it leaves out is the middle of the slide's picture, whose size cannot be read (" +
                           error + "): give extra1 and extra2");
    }
}

void FillPictureDefaults(SceneDocument& document, DescriptionSource& source) {
    TextureCache libraries;  // no device: only the libraries' bytes are read
    const auto& slides = document.slideShow->slides;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        if (slides[i] && slides[i]->layer) FillPictureDefaults(*slides[i], i, *document.resources, libraries, source);
    }
}

}  // namespace

SceneDocument LoadSceneDocument(std::span<const std::uint8_t> bytes, FieldSink* sink) {
    ResourceBuffer buffer(bytes);
    return ReadDocument(buffer, sink);
}

SceneDocument LoadSceneDocument(const ByteBlock& bytes, FieldSink* sink) {
    ResourceBuffer buffer(bytes);
    return ReadDocument(buffer, sink);
}

SceneDocument ReadSceneDescription(DescriptionSource& source) {
    ResourceBuffer noBytes;
    ArchiveReader positions(noBytes);
    FieldWalk walk(positions, source);

    SceneDocument document;
    // The reader starts from an empty header, so that any header, the empty one too, reads back
    // as itself; only a description that gives none keeps the default.
    if (source.Gives("header")) document.header.clear();
    walk.String("header", document.header);
    document.slideShow = std::make_unique<SlideShow>();
    document.slideShow->WalkRecord(walk);
    document.resources = std::make_shared<ResourceRecord>();
    document.resources->WalkRecord(walk);
    source.Finish();
    for (const auto& linked : source.LinkedFiles()) document.resources->AddPicture(linked.key, {linked.file});
    FillPictureDefaults(document, source);
    return document;
}

std::vector<std::uint8_t> SaveSceneDocument(SceneDocument& document) { return SaveSceneDocumentChain(document).Joined(); }

ByteChain SaveSceneDocumentChain(SceneDocument& document) {
    ByteChain bytes;
    ArchiveWriter archive(bytes);
    FieldWalk walk(archive, FieldWalk::Direction::Write);
    walk.String("header", document.header);
    document.slideShow->WalkRecord(walk);
    document.resources->WalkRecord(walk);
    return bytes;
}
