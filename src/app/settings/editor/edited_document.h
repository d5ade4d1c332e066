#pragma once
// The document an editor holds: its bytes as read, and their outline (outline_sink.h). Every
// change replaces byte ranges (byte_change.h) with bytes the engine's writer made, and is kept
// only when the result still reads as a document, so that what the editor does not touch, unknown
// bytes and unusual stored forms included, stays exactly as it was read, and a document saved
// unchanged is the file that was opened.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/settings/editor/byte_change.h"
#include "document/outline_sink.h"

class EditedDocument {
public:
    // Reads the bytes; raises DocumentError, with its place, when they are not a document.
    explicit EditedDocument(std::vector<std::uint8_t> bytes);
    // Reads the file; raises DocumentError for a damaged document and std::runtime_error, saying
    // why, for a file that cannot be read.
    static EditedDocument FromFile(const std::string& path);
    // The outline points into itself: a document moves but is not copied.
    EditedDocument(EditedDocument&&) = default;
    EditedDocument& operator=(EditedDocument&&) = default;
    EditedDocument(const EditedDocument&) = delete;
    EditedDocument& operator=(const EditedDocument&) = delete;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    // The outline of the current bytes.
    const OutlineNode& ShowRecord() const { return *show_; }
    const OutlineNode& ResourceRecord() const { return *resources_; }
    const OutlineNode& SlideList() const;
    const OutlineNode& AudioList() const;
    std::size_t SlideCount() const { return SlideList().children.size(); }
    const OutlineNode& Slide(std::size_t index) const { return SlideList().children.at(index); }
    // The slide's layer record and generator list; null when the slide has none.
    const OutlineNode* Layer(std::size_t slide) const;
    const OutlineNode* GeneratorList(std::size_t slide) const;
    // Bytes after the resource record, which nothing reads and the editor keeps.
    std::size_t TrailingBytes() const { return bytes_.size() - resources_->end; }

    // Builds a change through `build`, which replaces ranges of the bytes it is given (the ranges
    // of the outline as it is now, the later ones first, so that each range it names is still
    // where the outline says). Kept when the new bytes read as a document; otherwise undone,
    // false, and why in `error`.
    using Build = std::function<void(std::vector<std::uint8_t>& bytes, ByteChange& change)>;
    bool Change(const Build& build, ByteChange& change, std::string& error);
    // A change made before, undone or applied again.
    void Undo(const ByteChange& change);
    void Redo(const ByteChange& change);

private:
    // Reads the outline of the current bytes; raises DocumentError when they do not read.
    void Outline();

    std::vector<std::uint8_t> bytes_;
    std::vector<OutlineNode> nodes_;  // header, slide show record, resource record
    const OutlineNode* show_ = nullptr;
    const OutlineNode* resources_ = nullptr;
};

// --- Changes, each for a Build: ranges of the document's current outline.

// The bytes of one field of `form` holding `value` (as the outline shows values).
std::vector<std::uint8_t> EncodedField(FieldForm form, const nlohmann::json& value);
// Replaces the field's bytes with `value`.
void SetField(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& field, const nlohmann::json& value);
// Puts `element` (the whole bytes of one list element) into the list at `index`, the count one more.
void InsertElement(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& list, std::size_t index,
                   std::span<const std::uint8_t> element);
// Takes the element at `index` out of the list, the count one less.
void RemoveElement(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& list, std::size_t index);
// Moves the element at `from` to `to` (an index in the list as it is now).
void MoveElement(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& list, std::size_t from,
                 std::size_t to);
// Replaces the whole range of `node` (a record, say) with `replacement`.
void ReplaceNode(std::vector<std::uint8_t>& bytes, ByteChange& change, const OutlineNode& node,
                 std::span<const std::uint8_t> replacement);
// The bytes of `node`, a record or list element, as they are now.
std::vector<std::uint8_t> NodeBytes(const std::vector<std::uint8_t>& bytes, const OutlineNode& node);
