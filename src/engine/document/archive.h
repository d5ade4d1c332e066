#pragma once
// The archive interface every item reads and writes its fields through. The k-th write and the
// k-th read use the same encoding:
//   int, uint, ulong  4 bytes little-endian      float  4 bytes, IEEE single
//   int64             8 bytes                     point  x then y, 4 bytes each
//   char, bool        1 byte (bool: nonzero true)
//   string            FF FE FF, a length byte L; L = 255 adds a 16-bit length W; W = 65535 adds a
//                     32-bit length; then that many UTF-16LE code units, no terminator
//   FileData          u32 size, the bytes, the path string
//   ResourceFile      i32 resource number, library string, u32 size, the bytes, the path string
// Writes do nothing unless an archive that writes overrides them.

#include <cstddef>
#include <cstdint>

#include "document/file_data.h"
#include "document/primitives.h"

class DocumentArchive {
public:
    virtual ~DocumentArchive() = default;

    virtual void WriteResourceFile(const ResourceFile&) {}
    virtual void WriteFileData(const FileData&) {}
    virtual void WriteString(const WideString&) {}
    virtual void WriteInt64(const std::int64_t&) {}
    virtual void WriteFloat(const float&) {}
    virtual void WritePoint(const StoredPoint&) {}
    virtual void WriteInt(const std::int32_t&) {}
    virtual void WriteUInt(const std::uint32_t&) {}
    virtual void WriteChar(const char&) {}
    virtual void WriteBool(const bool&) {}
    virtual void WriteULong(const std::uint32_t&) {}

    virtual void ReadResourceFile(ResourceFile&) = 0;
    virtual void ReadFileData(FileData&) = 0;
    // Assigns the destination only when the stored string is not empty; a zero code unit inside
    // the stored text ends the string there, and the whole stored length is consumed.
    virtual void ReadString(WideString&) = 0;
    virtual void ReadInt64(std::int64_t&) = 0;
    virtual void ReadFloat(float&) = 0;
    virtual void ReadPoint(StoredPoint&) = 0;
    virtual void ReadInt(std::int32_t&) = 0;
    virtual void ReadUInt(std::uint32_t&) = 0;
    virtual void ReadChar(char&) = 0;
    virtual void ReadBool(bool&) = 0;
    virtual void ReadULong(std::uint32_t&) = 0;

    // Bytes read or written so far: the offset of the next field in the document.
    virtual std::size_t Position() const = 0;
};
