/*
 * Swaps ranges of a byte vector and records both the old and the new bytes of each swap, so that
 * the list can be run backwards or forwards.
 */
#include "app/settings/editor/byte_change.h"

#include <stdexcept>

namespace {

void Splice(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length,
            std::span<const std::uint8_t> inserted) {
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    bytes.erase(start, start + static_cast<std::ptrdiff_t>(length));
    // The erase made `start` invalid, so the place is worked out again from the offset.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), inserted.begin(), inserted.end());
}

}  // namespace

void ByteChange::Replace(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length,
                         std::span<const std::uint8_t> inserted) {
    // Compared with the room left, as offset + length could overflow: of 10 bytes, offset 8 allows
    // a length of up to 2.
    if (offset > bytes.size() || length > bytes.size() - offset) throw std::out_of_range("a change beyond the document's end");
    ByteSplice splice;
    splice.offset = offset;
    // Copied before the splice below overwrites them.
    splice.removed.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                          bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
    splice.inserted.assign(inserted.begin(), inserted.end());
    Splice(bytes, offset, length, inserted);
    splices_.push_back(std::move(splice));
}

void ByteChange::Undo(std::vector<std::uint8_t>& bytes) const {
    // Last splice first: each offset counts in the bytes as the splices before it left them.
    for (auto splice = splices_.rbegin(); splice != splices_.rend(); ++splice) {
        Splice(bytes, splice->offset, splice->inserted.size(), splice->removed);
    }
}

void ByteChange::Redo(std::vector<std::uint8_t>& bytes) const {
    for (const auto& splice : splices_) Splice(bytes, splice.offset, splice.removed.size(), splice.inserted);
}
