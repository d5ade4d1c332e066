/*
 * Makes the byte records an editor puts into a scene document, and describes the registered
 * classes they can be made from. A default record takes a round trip: a small JSON description
 * names the class, the engine's reader builds an item from it, and the item writes itself out as
 * archive bytes. The outline functions go the other way and read such bytes back to learn a
 * record's fields and class levels. Linked files are classified first and then added to the
 * document's resource record under an unused key.
 */
#include "app/settings/editor/new_records.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "document/resource_buffer.h"
#include "document/description_source.h"
#include "generators/core/generator.h"
#include "layers/picture_layer.h"
#include "platform/image/image_decoder.h"
#include "platform/mesh/x_file_check.h"
#include "scene/audio_item.h"
#include "scene/scene_document.h"
#include "scene/slide.h"

namespace {

template <class Base>
std::vector<std::string> NamesOf() {
    std::vector<std::string> names;
    for (const auto& name : ItemRegistry<Base>::Instance().Names()) names.push_back(ToUtf8(name));
    return names;
}

// The key under which the family's reader asks a description for its record.
const char* FamilyKey(RecordFamily family) {
    switch (family) {
        case RecordFamily::Slide: return "slide";
        case RecordFamily::Layer: return "layer";
        case RecordFamily::Generator: return "generator";
    }
    return "";
}

// Where the values come from depends on the walk: DefaultRecord passes one over a JSON
// description, RecordOutline one over archive bytes. Null comes back just for a value outside the
// enumerators.
std::unique_ptr<StoredItem> ReadDefault(RecordFamily family, FieldWalk& walk) {
    switch (family) {
        case RecordFamily::Slide: return ReadSlideItem(walk);
        case RecordFamily::Layer: return ReadLayerItem(walk);
        case RecordFamily::Generator: return ReadGeneratorItem(walk);
    }
    return nullptr;
}

// For a slide the result looks like {"slide": {"class": ..., "layer": {"class": ...}}}; a layer or
// generator has the class alone, and the reader fills in the rest.
nlohmann::ordered_json DefaultDescription(RecordFamily family, const std::string& className) {
    nlohmann::ordered_json record{{"class", className}};
    if (family == RecordFamily::Slide) record["layer"] = {{"class", ToUtf8(PictureLayer::kStoredName)}};
    return {{FamilyKey(family), record}};
}

// The item's own walk decides the layout, so the bytes follow the same field order that a read of
// the record expects.
std::vector<std::uint8_t> Written(StoredItem& item) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter out(bytes);
    FieldWalk walk(out, FieldWalk::Direction::Write);
    item.WalkRecord(walk);
    return bytes;
}

}  // namespace

template <class Base>
std::string DescriptionOf(const std::string& className) {
    return ItemRegistry<Base>::Instance().Description(FromUtf8(className));
}

std::string ClassDescription(RecordFamily family, const std::string& className) {
    switch (family) {
        case RecordFamily::Slide: return DescriptionOf<Slide>(className);
        case RecordFamily::Layer: return DescriptionOf<PictureLayer>(className);
        case RecordFamily::Generator: return DescriptionOf<Generator>(className);
    }
    return {};
}

// Each class is made with its defaults and outlined, so a call costs one write and one read for
// every registered generator.
std::map<std::string, std::vector<std::string>> GeneratorClassesByBase() {
    std::map<std::string, std::vector<std::string>> levels;
    std::map<std::string, std::size_t> sharers;
    for (const auto& name : RegisteredClasses(RecordFamily::Generator)) {
        auto& chain = levels[name] = ClassLevels(RecordFamily::Generator, name);
        // Counting starts at 1 because entry 0 is the class itself.
        for (std::size_t i = 1; i < chain.size(); ++i) ++sharers[chain[i]];
    }
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& [name, chain] : levels) {
        std::string base;
        for (std::size_t i = 1; i < chain.size() && base.empty(); ++i) {
            // With ten classes, a level shared by all ten or met in just one is passed over, while
            // one shared by four names the group. The loop stops at the first match, the level
            // nearest the class.
            if (sharers[chain[i]] > 1 && sharers[chain[i]] < levels.size()) base = chain[i];
        }
        groups[base].push_back(name);
    }
    return groups;
}

std::vector<std::string> RegisteredClasses(RecordFamily family) {
    switch (family) {
        case RecordFamily::Slide: return NamesOf<Slide>();
        case RecordFamily::Layer: return NamesOf<PictureLayer>();
        case RecordFamily::Generator: return NamesOf<Generator>();
    }
    return {};
}

std::vector<std::uint8_t> DefaultRecord(RecordFamily family, const std::string& className) {
    const auto description = DefaultDescription(family, className);
    // Called when a description refers to a file. Defaults have none to offer, so such a reference
    // is answered with an error.
    DescriptionSource source(description, [](const std::string& reference, std::string& error) {
        error = "a new record names no file (" + reference + ")";
        return ByteBlock();
    });
    // The walk over a description needs a writer as well; the bytes collected here are dropped,
    // and the record comes from writing the finished item.
    std::vector<std::uint8_t> none;
    ArchiveWriter positions(none);
    FieldWalk walk(positions, source);
    const std::unique_ptr<StoredItem> item = ReadDefault(family, walk);
    return Written(*item);
}

OutlineNode RecordOutline(RecordFamily family, const std::vector<std::uint8_t>& record) {
    OutlineSink sink;
    ResourceBuffer buffer{std::span<const std::uint8_t>(record)};
    ArchiveReader reader(buffer);
    FieldWalk walk(reader, FieldWalk::Direction::Read, &sink);
    // The item is thrown away: the read is done for the nodes the sink gathers on the way.
    ReadDefault(family, walk);
    auto nodes = sink.TakeNodes();
    if (nodes.empty()) throw std::logic_error("a record read as nothing");
    return std::move(nodes.front());
}

std::vector<std::string> ClassLevels(RecordFamily family, const std::string& className) {
    return RecordOutline(family, DefaultRecord(family, className)).LevelClasses();
}

std::vector<std::uint8_t> AudioRecord(const std::string& title, const std::string& fileName,
                                      std::vector<std::uint8_t> content) {
    AudioItem item;
    item.name = FromUtf8(title);
    item.file.path = FromUtf8(fileName);
    item.file.content = ByteBlock(std::move(content));
    return Written(item);
}

// Loads the whole document from `bytes` to see the keys in use, then replaces its resource record
// with one written from the extended tables.
nlohmann::json AddLinkedFile(std::vector<std::uint8_t>& bytes, ByteChange& change, const EditedDocument& document,
                             LinkedFile kind, const std::string& fileName, std::vector<std::uint8_t> content) {
    SceneDocument read = LoadSceneDocument(std::span<const std::uint8_t>(bytes));
    // Both tables answer one lookup by key, so a stamp is new only when neither has it.
    std::set<std::int64_t> taken;
    const WideString name = FromUtf8(fileName);
    for (const auto* table : {&read.resources->Pictures(), &read.resources->OtherFiles()}) {
        for (const auto& entry : *table) {
            if (entry.key.name == name) taken.insert(entry.key.stamp);
        }
    }
    // With stamps 1, 2 and 4 taken for this name, the loop stops at 3. Files of other names do not
    // count.
    std::int64_t stamp = 1;
    while (taken.count(stamp)) ++stamp;
    ResourceFile file;
    file.path = name;
    file.content = ByteBlock(std::move(content));
    if (kind == LinkedFile::Picture) {
        read.resources->AddPicture({name, stamp}, {file});
    } else {
        read.resources->AddOtherFile({name, stamp}, {file});
    }
    ReplaceNode(bytes, change, document.ResourceRecord(), Written(*read.resources));
    return {{"name", fileName}, {"stamp", stamp}};
}

// The picture decoder is tried first, so a file that passed both tests would count as a picture.
// The size limit is tested before the mesh check, which therefore never sees a larger file.
std::optional<LinkedFile> LinkedFileKind(const std::vector<std::uint8_t>& content, std::string& error) {
    platform::image::DecodedImage image;
    std::string notPicture;
    if (platform::image::DecodeImage(content, image, notPicture)) return LinkedFile::Picture;
    platform::XFileShape shape;
    std::string notMesh;
    if (content.size() <= platform::XFileLimits::kMaxBytes && platform::CheckXFile(content, shape, notMesh) && shape.meshCount > 0) {
        return LinkedFile::Mesh;
    }
    // No reason has been given yet in two cases: the file was too large to be checked, or the
    // check passed but found no mesh.
    if (notMesh.empty()) notMesh = content.size() > platform::XFileLimits::kMaxBytes ? "too large" : "no mesh in it";
    error = "not a picture this player decodes (" + notPicture + ") nor a mesh (" + notMesh + ")";
    return std::nullopt;
}

std::vector<std::uint8_t> NewDocumentBytes() {
    // The extra braces make "slides" an array holding one object. The slide states just its
    // layer's class and leaves everything else to ReadSceneDescription.
    const nlohmann::ordered_json description{{"slides", {{{"layer", {{"class", ToUtf8(PictureLayer::kStoredName)}}}}}}};
    DescriptionSource source(description, [](const std::string& reference, std::string& error) {
        error = "a new document names no file (" + reference + ")";
        return ByteBlock();
    });
    SceneDocument document = ReadSceneDescription(source);
    return SaveSceneDocument(document);
}
