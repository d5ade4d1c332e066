#pragma once
// Embedded files as the document carries them: the bytes of a picture, a piece of music or an
// effect program, with the path it came from and, for library resources, where it lives.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/primitives.h"

// Immutable file bytes, shared between the tables that name the same file; null when empty.
using ByteBlock = std::shared_ptr<const std::vector<std::uint8_t>>;

ByteBlock MakeByteBlock(std::span<const std::uint8_t> bytes);

struct FileData {
    WideString path;
    ByteBlock content;

    bool HasBytes() const { return content && !content->empty(); }
    std::uint32_t Size() const { return content ? static_cast<std::uint32_t>(content->size()) : 0; }
    std::span<const std::uint8_t> Bytes() const;
    void DropBytes() { content.reset(); }
};

// A file that may also name a resource of a resource library ("common_res.dll", number 17).
struct ResourceFile : FileData {
    std::int32_t resourceId = 0;  // 0 for a file that came from disk
    WideString library;            // empty for a file that came from disk
};
