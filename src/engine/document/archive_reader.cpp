#include "document/archive_reader.h"

#include <cstring>
#include <string>

#include "document/document_error.h"

namespace {

std::uint32_t LoadU32(std::span<const std::uint8_t> b) {
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

}  // namespace

std::uint32_t ArchiveReader::TakeU32(const char* what) { return LoadU32(buffer_->Take(4, what)); }

ByteBlock ArchiveReader::TakeSizedBytes(const char* what) {
    const std::size_t sizeOffset = buffer_->Offset();
    const std::uint32_t size = TakeU32("a file size");
    if (size > buffer_->Remaining()) {
        throw DocumentError(DocumentErrorKind::BadLength, sizeOffset,
                            std::string(what) + " of " + std::to_string(size) + " bytes, only " +
                                std::to_string(buffer_->Remaining()) + " left");
    }
    return buffer_->TakeBlock(size, what);
}

void ArchiveReader::ReadResourceFile(ResourceFile& file) {
    ReadInt(file.resourceId);
    ReadString(file.library);
    file.content = TakeSizedBytes("embedded file");
    ReadString(file.path);
}

void ArchiveReader::ReadFileData(FileData& file) {
    file.content = TakeSizedBytes("embedded file");
    ReadString(file.path);
}

void ArchiveReader::ReadString(WideString& text) {
    const std::size_t start = buffer_->Offset();
    const auto head = buffer_->Take(4, "a string header");  // three marker bytes, then L
    std::size_t length = head[3];
    if (length == 0xFF) {
        const auto wide = buffer_->Take(2, "a 16-bit string length");
        length = std::size_t(wide[0]) | std::size_t(wide[1]) << 8;
        if (length == 0xFFFF) length = TakeU32("a 32-bit string length");
    }
    if (length > buffer_->Remaining() / 2) {
        throw DocumentError(DocumentErrorKind::BadLength, start,
                            "string of " + std::to_string(length) + " code units, only " +
                                std::to_string(buffer_->Remaining()) + " bytes left");
    }
    if (length == 0) return;
    const auto bytes = buffer_->Take(length * 2, "string text");
    std::size_t kept = 0;
    while (kept < length && (bytes[2 * kept] | bytes[2 * kept + 1]) != 0) ++kept;
    // A text that a zero code unit cuts to nothing reads as the empty string does: the value is
    // left as it was. Read as "", it would be written back as the empty string and then read as
    // the previous value, so a saved document would change on its next save.
    if (kept == 0) return;
    text.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
}

void ArchiveReader::ReadInt64(std::int64_t& value) {
    const auto b = buffer_->Take(8, "a 64-bit integer");
    const std::uint64_t bits = std::uint64_t(LoadU32(b.first(4))) | std::uint64_t(LoadU32(b.subspan(4))) << 32;
    value = static_cast<std::int64_t>(bits);
}

void ArchiveReader::ReadFloat(float& value) {
    const std::uint32_t bits = TakeU32("a float");
    std::memcpy(&value, &bits, sizeof value);
}

void ArchiveReader::ReadPoint(StoredPoint& point) {
    ReadInt(point.x);
    ReadInt(point.y);
}

void ArchiveReader::ReadInt(std::int32_t& value) { value = static_cast<std::int32_t>(TakeU32("an integer")); }

void ArchiveReader::ReadUInt(std::uint32_t& value) { value = TakeU32("an unsigned integer"); }

void ArchiveReader::ReadChar(char& value) { value = static_cast<char>(buffer_->Take(1, "a char")[0]); }

void ArchiveReader::ReadBool(bool& value) { value = buffer_->Take(1, "a flag byte")[0] != 0; }

void ArchiveReader::ReadULong(std::uint32_t& value) { value = TakeU32("an unsigned long"); }
