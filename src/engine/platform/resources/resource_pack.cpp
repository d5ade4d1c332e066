/*
 * Turns a block of bytes into a searchable pack, and a set of resources into such a block. Parse
 * takes ownership of the bytes, checks header and table size, then checks and indexes the entries
 * one at a time, so lookups can slice the stored bytes without checking bounds again. The writer
 * collects resources in a sorted map and serialises table and data from it, then Build sends the
 * result back through Parse. Both sides convert type names to upper case before using them as
 * keys.
 */
#include "platform/resources/resource_pack.h"

#include <algorithm>
#include <stdexcept>

#include "platform/files/byte_order.h"

namespace platform {

namespace {

// Positions within one 32-byte table entry; Serialise appends the fields in this same order
// without using these constants, so the two must change together.
constexpr std::size_t kTypeOffset = 0;
constexpr std::size_t kNumberOffset = 12;
constexpr std::size_t kDataOffsetOffset = 16;
constexpr std::size_t kDataSizeOffset = 24;

bool IsTypeCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Changes only a to z, whatever the locale; other bytes pass through for validation to reject or
// for a lookup to miss.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The type name of a table entry: the characters before the zero padding. Returns nothing when
// the field is not a valid name followed only by zero bytes.
std::optional<std::string> ReadTypeField(std::span<const std::uint8_t> field) {
    // A 12-character name has no zero, so end is the end of the field and the padding check passes
    // on an empty range. "DDS" stops at 3 and needs nine zeros after it.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    std::string type(end - field.begin(), '\0');
    std::copy(field.begin(), end, type.begin());
    if (!IsValidResourceType(type) || !std::all_of(end, field.end(), [](std::uint8_t b) { return b == 0; })) {
        return std::nullopt;
    }
    return type;
}

std::string EntryName(std::size_t index) { return "resource pack entry " + std::to_string(index); }

}  // namespace

bool IsValidResourceType(std::string_view type) {
    // The empty check is needed because all_of is true for an empty range.
    return !type.empty() && type.size() <= kResourceTypeMaxLength && std::all_of(type.begin(), type.end(), IsTypeCharacter);
}

std::optional<ResourcePack> ResourcePack::Parse(std::vector<std::uint8_t> bytes, std::string& error) {
    // Must come first: the magic comparison and the count read below both assume a full header.
    if (bytes.size() < kResourcePackHeaderSize) {
        error = "resource pack of " + std::to_string(bytes.size()) + " bytes is shorter than its header";
        return std::nullopt;
    }
    if (!std::equal(kResourcePackMagic.begin(), kResourcePackMagic.end(), bytes.begin())) {
        error = "not a resource pack (no \"LUMOPAK1\" at its start)";
        return std::nullopt;
    }
    ResourcePack pack;
    // The bytes move in before indexing because IndexEntries reads bytes_. The index holds offsets
    // rather than pointers, so it stays valid when the pack itself is moved.
    pack.bytes_ = std::move(bytes);
    const std::size_t count = ReadLittleEndian<std::uint32_t>(pack.bytes_, kResourcePackMagic.size());
    if (!pack.IndexEntries(count, error)) return std::nullopt;
    return pack;
}

bool ResourcePack::IndexEntries(std::size_t count, std::string& error) {
    const std::size_t tableRoom = bytes_.size() - kResourcePackHeaderSize;
    // Dividing the room avoids multiplying an unchecked count. A 100-byte pack has 88 bytes of
    // room, enough for 2 entries, so a count of 3 is refused.
    if (count > tableRoom / kResourcePackEntrySize) {
        error = "resource pack table of " + std::to_string(count) + " entries runs past the end of its " +
                std::to_string(bytes_.size()) + " bytes";
        return false;
    }
    const std::size_t tableEnd = kResourcePackHeaderSize + count * kResourcePackEntrySize;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IndexEntry(i, tableEnd, error)) return false;
    }
    return true;
}

bool ResourcePack::IndexEntry(std::size_t index, std::size_t tableEnd, std::string& error) {
    const std::size_t at = kResourcePackHeaderSize + index * kResourcePackEntrySize;
    const std::span<const std::uint8_t> entry(bytes_.data() + at, kResourcePackEntrySize);
    const std::optional<std::string> type = ReadTypeField(entry.subspan(kTypeOffset, kResourceTypeMaxLength));
    if (!type) {
        error = EntryName(index) + " has a malformed type name";
        return false;
    }
    const std::uint32_t number = ReadLittleEndian<std::uint32_t>(entry, kNumberOffset);
    const std::uint64_t offset = ReadLittleEndian<std::uint64_t>(entry, kDataOffsetOffset);
    const std::uint64_t size = ReadLittleEndian<std::uint64_t>(entry, kDataSizeOffset);
    // The offset is checked before the subtraction so that it cannot wrap, and size is compared
    // with the remainder because offset + size could overflow. With one entry in 100 bytes the
    // data area starts at 44: offset 60 accepts size 40 but not 41. An empty resource may sit
    // exactly at the end.
    if (offset < tableEnd || offset > bytes_.size() || size > bytes_.size() - offset) {
        error = EntryName(index) + " (" + *type + " " + std::to_string(number) + ") claims " + std::to_string(size) +
                " bytes at offset " + std::to_string(offset) + ", outside the data area from " +
                std::to_string(tableEnd) + " to " + std::to_string(bytes_.size());
        return false;
    }
    // emplace keeps an existing entry and reports false, which is how a duplicate is detected.
    if (!index_.emplace(Key{*type, number}, Extent{offset, size}).second) {
        error = EntryName(index) + " repeats " + *type + " " + std::to_string(number);
        return false;
    }
    return true;
}

// The span points into this pack's bytes_, so it must not outlive them. A resource of size zero
// gives an empty span, not nullopt.
std::optional<std::span<const std::uint8_t>> ResourcePack::Find(std::string_view type, std::uint32_t number) const {
    const auto found = index_.find(Key{UpperCase(type), number});
    if (found == index_.end()) return std::nullopt;
    return std::span<const std::uint8_t>(bytes_).subspan(found->second.offset, found->second.size);
}

std::vector<std::pair<std::string, std::uint32_t>> ResourcePack::Entries() const {
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    entries.reserve(index_.size());
    for (const auto& entry : index_) entries.push_back(entry.first);
    return entries;
}

std::optional<std::string> ResourcePack::FindString(std::uint32_t number) const {
    const auto bytes = Find(kTypeString, number);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void ResourcePackWriter::Add(std::string_view type, std::uint32_t number, std::span<const std::uint8_t> bytes) {
    std::string name = UpperCase(type);
    if (!IsValidResourceType(name)) {
        throw std::invalid_argument("resource type \"" + std::string(type) + "\" is not 1 to 12 of A-Z, 0-9, '_'");
    }
    // Creates the entry or reuses the existing one; assign then replaces any earlier bytes with a
    // copy.
    entries_[{std::move(name), number}].assign(bytes.begin(), bytes.end());
}

void ResourcePackWriter::AddString(std::uint32_t number, std::string_view text) {
    Add(kTypeString, number, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> ResourcePackWriter::Serialise() const {
    if (entries_.size() > UINT32_MAX) throw std::length_error("too many resources for one pack");
    std::vector<std::uint8_t> out(kResourcePackMagic.begin(), kResourcePackMagic.end());
    AppendLittleEndian(out, static_cast<std::uint32_t>(entries_.size()));
    // Data starts right after the table. Two resources of 5 and 7 bytes start at 12 + 64 = 76 and
    // 81, and the pack ends at 88.
    std::uint64_t dataOffset = kResourcePackHeaderSize + entries_.size() * kResourcePackEntrySize;
    for (const auto& [key, bytes] : entries_) {
        const auto& [type, number] = key;
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), kResourceTypeMaxLength - type.size(), std::uint8_t{0});
        AppendLittleEndian(out, number);
        AppendLittleEndian(out, dataOffset);
        AppendLittleEndian(out, static_cast<std::uint64_t>(bytes.size()));
        dataOffset += bytes.size();
    }
    // Must walk the map in the same order as the table loop, since the offsets written there
    // assume it.
    for (const auto& entry : entries_) out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}

ResourcePack ResourcePackWriter::Build() const {
    std::string error;
    std::optional<ResourcePack> pack = ResourcePack::Parse(Serialise(), error);
    if (!pack) throw std::logic_error("a written resource pack does not read back: " + error);
    return std::move(*pack);
}

}  // namespace platform
