#pragma once
// The bytes a reading archive takes its fields from: a memory block, with the block's length, so
// that no read can pass its end. The block is the caller's, or a shared ByteBlock whose parts the
// embedded files then share instead of copying them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "document/byte_block.h"

class ResourceBuffer {
public:
    ResourceBuffer() = default;
    explicit ResourceBuffer(std::span<const std::uint8_t> block) : block_(block) {}
    explicit ResourceBuffer(ByteBlock shared) : block_(shared.Span()), shared_(std::move(shared)) {}

    bool HasBlock() const { return block_.data() != nullptr; }
    std::size_t Offset() const { return position_; }
    std::size_t Remaining() const { return block_.size() - position_; }
    std::size_t Size() const { return block_.size(); }

    // The next `count` bytes, consumed; raises the truncation failure when fewer remain.
    std::span<const std::uint8_t> Take(std::size_t count, const char* what);
    // The same as a block: a part of the shared block, or a copy of the caller's bytes.
    ByteBlock TakeBlock(std::size_t count, const char* what);

private:
    std::span<const std::uint8_t> block_;
    ByteBlock shared_;  // empty when the block is the caller's
    std::size_t position_ = 0;
};
