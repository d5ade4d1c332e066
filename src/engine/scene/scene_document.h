#pragma once
// A whole scene document: the header text, the slide show and the closing resource record.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/byte_chain.h"
#include "document/description_source.h"
#include "document/resource_record.h"
#include "document/field_walk.h"
#include "scene/slide_show.h"

// The header text that opens every document; readers do not compare it.
inline constexpr char16_t kDocumentHeader[] = u"KVE v 4.0.0";

struct SceneDocument {
    WideString header = kDocumentHeader;
    std::unique_ptr<SlideShow> slideShow;
    std::shared_ptr<ResourceRecord> resources;
    std::size_t trailingBytes = 0;  // bytes after the resource record, which nothing reads
};

// Reads a document from its bytes, front to back. Raises DocumentError for empty, truncated or
// damaged bytes; with a sink, reports every record and field read. The embedded files are copies.
SceneDocument LoadSceneDocument(std::span<const std::uint8_t> bytes, FieldSink* sink = nullptr);
// The same, the embedded files sharing the block's bytes instead of copying them.
SceneDocument LoadSceneDocument(const ByteBlock& bytes, FieldSink* sink = nullptr);

// Makes a document from its description (see description_source.h): what the description leaves
// out keeps its default (a default that comes from the slide's picture follows its size, read
// from the picture's header), and the files it gives in place of links join the pictures. Problems
// with values are collected in the source; a record that cannot be made (an unknown class)
// raises DocumentError.
SceneDocument ReadSceneDescription(DescriptionSource& source);

// The bytes of a document: header, slide show record, resource record.
std::vector<std::uint8_t> SaveSceneDocument(SceneDocument& document);
// The same as a chain that holds the embedded files by reference, for writing them out uncopied.
ByteChain SaveSceneDocumentChain(SceneDocument& document);
