#pragma once
// The bytes of embedded files, shared rather than copied.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Immutable file bytes. Copies share the bytes: the tables that name the same file, and a block
// that is a part of another (an embedded file of the document it was read from). Null when empty.
class ByteBlock {
public:
    ByteBlock() = default;
    ByteBlock(std::nullptr_t) {}
    // Takes the bytes over, without copying them.
    explicit ByteBlock(std::vector<std::uint8_t> bytes);

    // `size` bytes from `offset` on (both within the block), sharing this block's bytes.
    ByteBlock Part(std::size_t offset, std::size_t size) const;

    explicit operator bool() const { return !bytes_.empty(); }
    std::span<const std::uint8_t> Span() const { return bytes_; }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    auto begin() const { return bytes_.begin(); }
    auto end() const { return bytes_.end(); }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> owner_;
    std::span<const std::uint8_t> bytes_;  // within *owner_
};

// A block holding a copy of the bytes.
ByteBlock MakeByteBlock(std::span<const std::uint8_t> bytes);
