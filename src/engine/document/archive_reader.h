#pragma once
// The reading archive over a ResourceBuffer. Every read advances the buffer by exactly the bytes
// it consumes; a length or size larger than the bytes left raises the document failure before
// anything is allocated, so no document can make the reader allocate more than it holds.

#include "document/archive.h"
#include "document/resource_buffer.h"

class ArchiveReader final : public DocumentArchive {
public:
    explicit ArchiveReader(ResourceBuffer& buffer) : buffer_(&buffer) {}

    void ReadResourceFile(ResourceFile& file) override;
    void ReadFileData(FileData& file) override;
    void ReadString(WideString& text) override;
    void ReadInt64(std::int64_t& value) override;
    void ReadFloat(float& value) override;
    void ReadPoint(StoredPoint& point) override;
    void ReadInt(std::int32_t& value) override;
    void ReadUInt(std::uint32_t& value) override;
    void ReadChar(char& value) override;
    void ReadBool(bool& value) override;
    void ReadULong(std::uint32_t& value) override;

    std::size_t Position() const override { return buffer_->Offset(); }
    std::size_t Remaining() const { return buffer_->Remaining(); }

private:
    std::uint32_t TakeU32(const char* what);
    // Reads a size field and the bytes it counts.
    ByteBlock TakeSizedBytes(const char* what);

    ResourceBuffer* buffer_;
};
