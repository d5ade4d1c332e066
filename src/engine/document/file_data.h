#pragma once
// Embedded files as the document carries them: the bytes of a picture, a piece of music or an
// effect program, with the path it came from and, for library resources, where it lives.

#include <cstdint>
#include <span>

#include "document/byte_block.h"
#include "document/primitives.h"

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
