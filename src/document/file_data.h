#pragma once
// Embedded files as the document carries them: the bytes of a picture, a piece of music or an
// effect program, with the path it came from and, for library resources, where it lives.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/primitives.h"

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

struct FileData {
    WideString path;
    ByteBlock content;

    bool HasBytes() const { return !content.empty(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(content.size()); }
    std::span<const std::uint8_t> Bytes() const { return content.Span(); }
    void DropBytes() { content = nullptr; }
};

// A file that may also name a resource of a resource library ("common_res.dll", number 17).
struct ResourceFile : FileData {
    std::int32_t resourceId = 0;  // 0 for a file that came from disk
    WideString library;            // empty for a file that came from disk
};
