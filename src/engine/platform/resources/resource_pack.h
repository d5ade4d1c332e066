#pragma once
// Resource packs: our container for resources named by a type and a number, used for the shared
// resource libraries ("common_res.dll" is such a pack) and for the block a player executable
// carries. A pack is data only; nothing in it is ever run.
//
// Layout, all integers little-endian:
//
//   offset  size  field
//   0       8     magic "LUMOPAK1"
//   8       4     u32 entry count N
//   12      32*N  entry table, one 32-byte entry per resource:
//                   +0   12  type: 1 to 12 characters from A-Z, 0-9 and '_', padded with zero bytes
//                   +12  4   u32 resource number
//                   +16  8   u64 offset of the resource's bytes from the start of the pack
//                   +24  8   u64 size of the resource's bytes
//   12+32*N ...   the resources' bytes
//
// Every resource lies wholly after the entry table and within the pack, and no (type, number)
// appears twice. Types, as the original resource tables named them: "DDS" (pictures, meshes,
// animations and the scene document), "RCDATA" (effects) and "STRING" (string table entries,
// UTF-8 text). Type names match whatever the letter case of the request, as they always have.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr std::string_view kTypeDds = "DDS";
inline constexpr std::string_view kTypeRcData = "RCDATA";
inline constexpr std::string_view kTypeString = "STRING";

inline constexpr std::string_view kResourcePackMagic = "LUMOPAK1";
inline constexpr std::size_t kResourcePackHeaderSize = 12;
inline constexpr std::size_t kResourcePackEntrySize = 32;
inline constexpr std::size_t kResourceTypeMaxLength = 12;

// True when `type` is 1 to 12 characters from A-Z, 0-9 and '_'.
bool IsValidResourceType(std::string_view type);

// A parsed, checked pack held in memory.
class ResourcePack {
public:
    // Checks the bytes and indexes them; on failure returns nothing and says why in `error`.
    static std::optional<ResourcePack> Parse(std::vector<std::uint8_t> bytes, std::string& error);

    // The bytes of resource (type, number), or nothing when the pack has no such resource.
    std::optional<std::span<const std::uint8_t>> Find(std::string_view type, std::uint32_t number) const;

    // String table entry `number` (a "STRING" resource), or nothing when absent.
    std::optional<std::string> FindString(std::uint32_t number) const;

    // The whole pack as stored.
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

    // Every (type, number) the pack holds, in order of type then number.
    std::vector<std::pair<std::string, std::uint32_t>> Entries() const;

private:
    struct Extent {
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    using Key = std::pair<std::string, std::uint32_t>;

    ResourcePack() = default;
    bool IndexEntries(std::size_t count, std::string& error);
    bool IndexEntry(std::size_t index, std::size_t tableEnd, std::string& error);

    std::vector<std::uint8_t> bytes_;
    std::map<Key, Extent> index_;
};

// Gathers resources and lays them out as a pack. Adding a (type, number) again replaces it.
class ResourcePackWriter {
public:
    // Stores the type in upper case; throws std::invalid_argument when it is still not valid.
    void Add(std::string_view type, std::uint32_t number, std::span<const std::uint8_t> bytes);
    void AddString(std::uint32_t number, std::string_view text);

    // The pack's bytes, entries in order of type then number.
    std::vector<std::uint8_t> Serialise() const;
    // The pack itself, ready to search or to append to an executable.
    ResourcePack Build() const;

private:
    std::map<std::pair<std::string, std::uint32_t>, std::vector<std::uint8_t>> entries_;
};

}  // namespace platform
