// Resource packs: what is written reads back, and damaged or hostile packs are refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/byte_order.h"
#include "platform/resources/resource_pack.h"

using platform::ResourcePack;
using platform::ResourcePackWriter;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Contents(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Two resources: "DDS" 107 = "scene", then "STRING" 7 = "1600".
std::vector<std::uint8_t> TwoEntryPack() {
    ResourcePackWriter writer;
    writer.Add(platform::kTypeDds, 107, Bytes("scene"));
    writer.AddString(7, "1600");
    return writer.Serialise();
}

constexpr std::size_t kEntry0 = platform::kResourcePackHeaderSize;
constexpr std::size_t kEntry1 = kEntry0 + platform::kResourcePackEntrySize;

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

TEST(ResourcePack, WrittenResourcesReadBackByTypeAndNumber) {
    ResourcePackWriter writer;
    writer.Add(platform::kTypeDds, 107, Bytes("first document"));
    writer.Add(platform::kTypeDds, 107, Bytes("document"));  // replaces the first
    writer.Add("rcdata", 107, Bytes("effect text"));
    writer.Add(platform::kTypeDds, 3, {});
    writer.AddString(8, "1200");
    const ResourcePack pack = writer.Build();

    EXPECT_EQ(Contents(*pack.Find("DDS", 107)), Bytes("document"));
    EXPECT_EQ(Contents(*pack.Find("RCDATA", 107)), Bytes("effect text"));
    ASSERT_TRUE(pack.Find("DDS", 3).has_value());
    EXPECT_TRUE(pack.Find("DDS", 3)->empty());
    EXPECT_EQ(pack.FindString(8), "1200");
    EXPECT_EQ(Contents(*pack.Find("dds", 107)), Bytes("document")) << "type names ignore letter case";

    EXPECT_FALSE(pack.Find("DDS", 108));
    EXPECT_FALSE(pack.Find("STRING", 107));
    EXPECT_FALSE(pack.FindString(7));
}

TEST(ResourcePack, SerialisedLayoutIsTheDocumentedOne) {
    const std::vector<std::uint8_t> bytes = TwoEntryPack();
    const std::size_t dataStart = kEntry1 + platform::kResourcePackEntrySize;
    ASSERT_EQ(bytes.size(), dataStart + 5 + 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "LUMOPAK1");
    EXPECT_EQ(platform::ReadLittleEndian<std::uint32_t>(bytes, 8), 2u);
    EXPECT_EQ(std::string(bytes.begin() + kEntry0, bytes.begin() + kEntry0 + 12), std::string("DDS\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(platform::ReadLittleEndian<std::uint32_t>(bytes, kEntry0 + 12), 107u);
    EXPECT_EQ(platform::ReadLittleEndian<std::uint64_t>(bytes, kEntry0 + 16), dataStart);
    EXPECT_EQ(platform::ReadLittleEndian<std::uint64_t>(bytes, kEntry0 + 24), 5u);
    EXPECT_EQ(std::string(bytes.begin() + kEntry1, bytes.begin() + kEntry1 + 6), "STRING");
    EXPECT_EQ(platform::ReadLittleEndian<std::uint64_t>(bytes, kEntry1 + 16), dataStart + 5);
    EXPECT_EQ(std::string(bytes.begin() + dataStart, bytes.end()), "scene1600");
}

TEST(ResourcePack, WriterRefusesTypesThePackCannotHold) {
    ResourcePackWriter writer;
    for (const std::string_view type : {std::string_view(""), std::string_view("TWELVE_CHARS_"), std::string_view("D S"),
                                        std::string_view("DD\0S", 4), std::string_view("DDS\xC3\xA9")}) {
        EXPECT_THROW(writer.Add(type, 1, {}), std::invalid_argument) << "type \"" << type << "\"";
    }
    EXPECT_NO_THROW(writer.Add("TWELVE_CHARS", 1, {}));
}

TEST(ResourcePack, DamagedPacksAreRefusedWithTheirFault) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* errorMentions;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "shorter than its header"},
        {"shorter than the header", [](auto& b) { b.resize(11); }, "shorter than its header"},
        {"bad magic", [](auto& b) { b[7] = '2'; }, "LUMOPAK1"},
        {"huge count", [](auto& b) { PutU32(b, 8, 0xFFFFFFFFu); }, "runs past the end"},
        {"table longer than the pack", [](auto& b) { PutU32(b, 8, 3); }, "runs past the end"},
        {"table cut short", [](auto& b) { b.resize(kEntry1 + 20); }, "runs past the end"},
        {"data past the end", [](auto& b) { PutU64(b, kEntry1 + 24, 5); }, "outside the data area"},
        {"offset past the end", [](auto& b) { PutU64(b, kEntry0 + 16, b.size() + 1); }, "outside the data area"},
        {"size wraps around", [](auto& b) { PutU64(b, kEntry0 + 24, UINT64_MAX); }, "outside the data area"},
        {"offset wraps around", [](auto& b) { PutU64(b, kEntry0 + 16, UINT64_MAX); }, "outside the data area"},
        {"data overlapping the table", [](auto& b) { PutU64(b, kEntry1 + 16, kEntry1); }, "outside the data area"},
        {"data overlapping the header", [](auto& b) { PutU64(b, kEntry0 + 16, 0); }, "outside the data area"},
        {"empty type", [](auto& b) { std::fill_n(b.begin() + kEntry0, 12, 0); }, "malformed type"},
        {"lower-case type", [](auto& b) { b[kEntry0] = 'd'; }, "malformed type"},
        {"bytes after the type's padding", [](auto& b) { b[kEntry0 + 11] = 'X'; }, "malformed type"},
        {"control character in the type", [](auto& b) { b[kEntry0 + 1] = '\n'; }, "malformed type"},
        {"repeated resource", [](auto& b) { std::copy_n(b.begin() + kEntry0, 16, b.begin() + kEntry1); }, "repeats DDS 107"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = TwoEntryPack();
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(ResourcePack::Parse(bytes, error)) << c.name;
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ResourcePack, EveryTruncationIsRefused) {
    const std::vector<std::uint8_t> whole = TwoEntryPack();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::string error;
        EXPECT_FALSE(ResourcePack::Parse({whole.begin(), whole.begin() + length}, error)) << length << " bytes";
        EXPECT_FALSE(error.empty()) << length << " bytes";
    }
}
