#include "scene/scene_document.h"

#include "document/document_error.h"
#include "document/archive_reader.h"
#include "document/archive_writer.h"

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
