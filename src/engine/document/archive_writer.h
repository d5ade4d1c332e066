#pragma once
// The writing archive: appends every field in the encodings the reader takes, so that a document
// read and written again gives the same bytes. Strings use the shortest length form.

#include <vector>

#include "document/archive.h"
#include "document/byte_chain.h"

class ArchiveWriter final : public DocumentArchive {
public:
    explicit ArchiveWriter(std::vector<std::uint8_t>& out) : out_(&out) {}
    // Embedded files join the chain by reference, everything else is copied into it.
    explicit ArchiveWriter(ByteChain& out) : out_(&out.Run()), chain_(&out) {}

    void WriteResourceFile(const ResourceFile& file) override;
    void WriteFileData(const FileData& file) override;
    void WriteString(const WideString& text) override;
    void WriteInt64(const std::int64_t& value) override;
    void WriteFloat(const float& value) override;
    void WritePoint(const StoredPoint& point) override;
    void WriteInt(const std::int32_t& value) override;
    void WriteUInt(const std::uint32_t& value) override;
    void WriteChar(const char& value) override;
    void WriteBool(const bool& value) override;
    void WriteULong(const std::uint32_t& value) override;

    // A writing archive has nothing to read: each read is a programming error.
    void ReadResourceFile(ResourceFile&) override { WriteOnly(); }
    void ReadFileData(FileData&) override { WriteOnly(); }
    void ReadString(WideString&) override { WriteOnly(); }
    void ReadInt64(std::int64_t&) override { WriteOnly(); }
    void ReadFloat(float&) override { WriteOnly(); }
    void ReadPoint(StoredPoint&) override { WriteOnly(); }
    void ReadInt(std::int32_t&) override { WriteOnly(); }
    void ReadUInt(std::uint32_t&) override { WriteOnly(); }
    void ReadChar(char&) override { WriteOnly(); }
    void ReadBool(bool&) override { WriteOnly(); }
    void ReadULong(std::uint32_t&) override { WriteOnly(); }

    std::size_t Position() const override { return chain_ ? chain_->Size() : out_->size(); }

private:
    [[noreturn]] static void WriteOnly();
    void PutU32(std::uint32_t value);
    void PutBytes(const FileData& file);

    std::vector<std::uint8_t>* out_;
    ByteChain* chain_ = nullptr;
};
