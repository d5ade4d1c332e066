/*
 * Keeps a document's bytes together with an outline that says where each record, list and field
 * lies in them. A change edits the bytes by those ranges, then the whole document is read again,
 * which both checks the result and gives the new outline. The helper functions at the end are
 * meant to run inside a Build and take their ranges from the outline as it was before the change.
 * References to outline nodes do not outlive a Change, Undo or Redo, since each of them replaces
 * the nodes.
 */
#include "app/settings/editor/edited_document.h"

#include <stdexcept>

#include "document/archive_writer.h"
#include "document/document_error.h"
#include "platform/files/file_io.h"
#include "scene/scene_document.h"

namespace {

// Throws instead of returning null: the callers hand out references and count on these lists being
// there.
const OutlineNode& RequiredChild(const OutlineNode& parent, OutlineNode::Kind kind, const std::string& name) {
    const OutlineNode* child = parent.Child(kind, name);
    if (!child) throw std::logic_error("the document's outline has no " + name);
    return *child;
}

std::vector<std::uint8_t> Int32Bytes(std::int32_t value) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter(bytes).WriteInt(value);
    return bytes;
}

// The count is the four bytes at the start of the list, ahead of its elements. Four bytes replace
// four, so nothing behind them shifts.
void SetCount(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& list, std::int64_t count) {
    change.Replace(bytes, list.begin, 4, Int32Bytes(static_cast<std::int32_t>(count)));
}

}  // namespace

EditedDocument::EditedDocument(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) { Outline(); }

EditedDocument EditedDocument::FromFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(path, bytes, error)) throw std::runtime_error(error);
    return EditedDocument(std::move(bytes));
}

// The sink gathers nodes while the engine loads the bytes; the loaded scene itself is dropped. If
// the load throws, nodes_ and the two pointers are left as they were, describing the bytes of the
// last successful read.
void EditedDocument::Outline() {
    OutlineSink sink;
    try {
        LoadSceneDocument(std::span<const std::uint8_t>(bytes_), &sink);
    } catch (...) {
        sink.TakeNodes();
        throw;
    }
    nodes_ = sink.TakeNodes();
    // Both pointed into the nodes just replaced, so they are cleared before the search; the loop
    // also relies on a null show_ to recognise the first record.
    show_ = nullptr;
    resources_ = nullptr;
    for (const auto& node : nodes_) {
        // The first record becomes show_, a later one resources_; the header is no record and is
        // passed over.
        if (node.kind != OutlineNode::Kind::Record) continue;
        (show_ ? resources_ : show_) = &node;
    }
    if (!show_ || !resources_) throw std::logic_error("a document read without its slide show or resource record");
}

const OutlineNode& EditedDocument::SlideList() const { return RequiredChild(*show_, OutlineNode::Kind::List, "slides"); }

const OutlineNode& EditedDocument::AudioList() const {
    return RequiredChild(*show_, OutlineNode::Kind::List, "audioItems");
}

// A slide index out of range throws std::out_of_range; null only says that this slide has no such
// child.
const OutlineNode* EditedDocument::Layer(std::size_t slide) const {
    return Slide(slide).Child(OutlineNode::Kind::Record, "layer");
}

const OutlineNode* EditedDocument::GeneratorList(std::size_t slide) const {
    return Slide(slide).Child(OutlineNode::Kind::List, "generators");
}

// An exception from `build` is treated like bytes that do not read: the splices recorded so far
// are taken back. On success `change` holds what Undo and Redo need later; on failure it comes
// back empty.
bool EditedDocument::Change(const Build& build, ByteChange& change, std::string& error) {
    change = {};
    try {
        build(bytes_, change);
        Outline();
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Undone before it is cleared, as clearing drops the record of the old bytes. The outline is
    // then read anew from the restored bytes.
    change.Undo(bytes_);
    change = {};
    Outline();
    return false;
}

// The bytes must be as this change left them, so changes are undone newest first and applied again
// in the opposite order.
void EditedDocument::Undo(const ByteChange& change) {
    change.Undo(bytes_);
    Outline();
}

void EditedDocument::Redo(const ByteChange& change) {
    change.Redo(bytes_);
    Outline();
}

// A value of the wrong JSON type, or a missing member, makes the JSON library throw, which Change
// turns into a refusal. Numbers are converted to the stored type without a range check here;
// ParsedFieldValue checks the range of typed text beforehand.
std::vector<std::uint8_t> EncodedField(FieldForm form, const nlohmann::json& value) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter out(bytes);
    switch (form) {
        case FieldForm::Int:
        case FieldForm::Colour: out.WriteInt(value.get<std::int32_t>()); break;
        case FieldForm::UInt: out.WriteUInt(value.get<std::uint32_t>()); break;
        case FieldForm::ULong: out.WriteULong(value.get<std::uint32_t>()); break;
        case FieldForm::Float: out.WriteFloat(value.get<float>()); break;
        case FieldForm::Int64: out.WriteInt64(value.get<std::int64_t>()); break;
        case FieldForm::Char: out.WriteChar(static_cast<char>(value.get<std::int32_t>())); break;
        case FieldForm::Bool: out.WriteBool(value.get<bool>()); break;
        case FieldForm::Point: out.WritePoint({value.at("x").get<std::int32_t>(), value.at("y").get<std::int32_t>()}); break;
        case FieldForm::String: out.WriteString(FromUtf8(value.get<std::string>())); break;
        case FieldForm::NameAndStamp:
            out.WriteString(FromUtf8(value.at("name").get<std::string>()));
            out.WriteInt64(value.at("stamp").get<std::int64_t>());
            break;
        case FieldForm::File:
        case FieldForm::Resource: throw std::logic_error("embedded files change through their records");
    }
    return bytes;
}

// The new bytes may be longer or shorter than the old, as with a string, which shifts everything
// behind the field.
void SetField(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& field, const nlohmann::json& value) {
    change.Replace(bytes, field.begin, field.end - field.begin, EncodedField(field.form, value));
}

void InsertElement(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& list, std::size_t index,
                   std::span<const std::uint8_t> element) {
    // An index at or past the number of elements appends; in an empty list that is the list's end.
    const std::size_t at = index < list.children.size() ? list.children[index].begin : list.end;
    change.Replace(bytes, at, 0, element);
    // The count lies before the element, so the insertion has not moved it.
    SetCount(bytes, change, list, list.count + 1);
}

void RemoveElement(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& list, std::size_t index) {
    const OutlineNode& element = list.children.at(index);
    change.Replace(bytes, element.begin, element.end - element.begin, {});
    SetCount(bytes, change, list, list.count - 1);
}

// The element is copied out, removed and put in again, and the count stays. With A at 10 to 14, B
// at 14 to 20 and C at 20 to 23, moving A to index 2 gives 23 - 4 = 19, the end of C once A is
// gone. Moving C to index 0 uses 10 as it is, since a removal further on does not shift it.
void MoveElement(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& list, std::size_t from,
                 std::size_t to) {
    if (from == to) return;
    const OutlineNode& moved = list.children.at(from);
    const OutlineNode& target = list.children.at(to);
    const std::vector<std::uint8_t> element = NodeBytes(bytes, moved);
    // In the bytes as they are after the removal.
    const std::size_t at = to < from ? target.begin : target.end - element.size();
    change.Replace(bytes, moved.begin, element.size(), {});
    change.Replace(bytes, at, 0, element);
}

void ReplaceNode(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& node,
                 std::span<const std::uint8_t> replacement) {
    change.Replace(bytes, node.begin, node.end - node.begin, replacement);
}

// A copy, so it stays good when the document's bytes are replaced afterwards.
std::vector<std::uint8_t> NodeBytes(const std::vector<std::uint8_t>& bytes, const OutlineNode& node) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(node.begin), bytes.begin() + static_cast<std::ptrdiff_t>(node.end)};
}
