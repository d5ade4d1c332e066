#pragma once
// A change to a document's bytes: ranges replaced in order. Undoing it replaces them back in the
// opposite order, so a change and its undo always return the very bytes there were.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ByteSplice {
    std::size_t offset = 0;             // where `removed` starts in the bytes it is applied to
    std::vector<std::uint8_t> removed;  // the bytes there before
    std::vector<std::uint8_t> inserted;
};

class ByteChange {
public:
    // Replaces `length` bytes at `offset` of `bytes` (as earlier splices of this change left them)
    // with `inserted`, and remembers it.
    void Replace(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length,
                 std::span<const std::uint8_t> inserted);
    // Puts the bytes back as they were before this change.
    void Undo(std::vector<std::uint8_t>& bytes) const;
    // Applies the change again after Undo.
    void Redo(std::vector<std::uint8_t>& bytes) const;
    bool Empty() const { return splices_.empty(); }

private:
    std::vector<ByteSplice> splices_;
};
