#include "document/archive_writer.h"

#include <cstring>
#include <stdexcept>

void ArchiveWriter::WriteOnly() { throw std::logic_error("a writing archive cannot read"); }

void ArchiveWriter::PutU32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out_->push_back(static_cast<std::uint8_t>(value >> shift));
}

void ArchiveWriter::PutBytes(const FileData& file) {
    const auto bytes = file.Bytes();
    PutU32(static_cast<std::uint32_t>(bytes.size()));
    if (chain_) return chain_->AppendBlock(file.content);
    out_->insert(out_->end(), bytes.begin(), bytes.end());
}

void ArchiveWriter::WriteResourceFile(const ResourceFile& file) {
    WriteInt(file.resourceId);
    WriteString(file.library);
    PutBytes(file);
    WriteString(file.path);
}

void ArchiveWriter::WriteFileData(const FileData& file) {
    PutBytes(file);
    WriteString(file.path);
}

void ArchiveWriter::WriteString(const WideString& text) {
    out_->insert(out_->end(), {0xFF, 0xFE, 0xFF});
    const std::size_t n = text.size();
    if (n < 0xFF) {
        out_->push_back(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFF) {
        out_->insert(out_->end(), {0xFF, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)});
    } else {
        out_->insert(out_->end(), {0xFF, 0xFF, 0xFF});
        PutU32(static_cast<std::uint32_t>(n));
    }
    for (const char16_t unit : text) {
        out_->push_back(static_cast<std::uint8_t>(unit));
        out_->push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

void ArchiveWriter::WriteInt64(const std::int64_t& value) {
    const auto bits = static_cast<std::uint64_t>(value);
    PutU32(static_cast<std::uint32_t>(bits));
    PutU32(static_cast<std::uint32_t>(bits >> 32));
}

void ArchiveWriter::WriteFloat(const float& value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bits);
}

void ArchiveWriter::WritePoint(const StoredPoint& point) {
    WriteInt(point.x);
    WriteInt(point.y);
}

void ArchiveWriter::WriteInt(const std::int32_t& value) { PutU32(static_cast<std::uint32_t>(value)); }

void ArchiveWriter::WriteUInt(const std::uint32_t& value) { PutU32(value); }

void ArchiveWriter::WriteChar(const char& value) { out_->push_back(static_cast<std::uint8_t>(value)); }

void ArchiveWriter::WriteBool(const bool& value) { out_->push_back(value ? 1 : 0); }

void ArchiveWriter::WriteULong(const std::uint32_t& value) { PutU32(value); }
