// The water layers' records: each read from bytes written by hand in the document's layout,
// written back to the same bytes, shown by inspection, and read in their older versions.

#include <gtest/gtest.h>

#include <functional>

#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "document/json_field_sink.h"
#include "document/resource_buffer.h"
#include "layers/water/lake_layer.h"
#include "layers/water/underwater_layer.h"
#include "layers/water/water_ring_layer.h"

namespace {

const WideString kBumpText = u"{7D1C2B3A-4E5F-4061-8273-94A5B6C7D8E9}";

// A layer record: the class's head and own fields, then the picture level with its link.
std::vector<std::uint8_t> Record(const char16_t* className, std::int32_t version,
                                 const std::function<void(ArchiveWriter&)>& ownFields) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter out(bytes);
    out.WriteString(className);
    out.WriteInt(version);
    ownFields(out);
    out.WriteString(u"DS_2D_Light");
    out.WriteInt(2);
    out.WriteString(u"pool.jpg");
    out.WriteInt64(1233449588);
    return bytes;
}

std::unique_ptr<PictureLayer> Read(const std::vector<std::uint8_t>& bytes, FieldSink* sink = nullptr) {
    ResourceBuffer buffer(bytes);
    ArchiveReader archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read, sink);
    auto layer = ReadLayerItem(walk);
    EXPECT_EQ(buffer.Remaining(), 0u);
    return layer;
}

template <class Layer>
std::unique_ptr<Layer> ReadAs(const std::vector<std::uint8_t>& bytes) {
    auto layer = Read(bytes);
    auto* typed = dynamic_cast<Layer*>(layer.get());
    if (typed == nullptr) return nullptr;
    layer.release();
    return std::unique_ptr<Layer>(typed);
}

std::vector<std::uint8_t> Written(PictureLayer& layer) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter archive(bytes);
    layer.Save(archive);
    return bytes;
}

std::string Inspected(const std::vector<std::uint8_t>& bytes) {
    JsonFieldSink sink;
    Read(bytes, &sink);
    return sink.TakeNodes().dump();
}

void WriteLakeTail(ArchiveWriter& out) {
    out.WriteString(kBumpText);
    out.WriteString(u"ripples");
    out.WriteChar(0);
}

TEST(WaterRecords, LakeReadsEveryFieldWritesThemBackAndShowsThem) {
    const auto bytes = Record(u"FakeLake2D", 2, [](ArchiveWriter& out) {
        for (const std::uint32_t value : {150u, 100u, 0u, 80u, 50u, 20u, 30u, 12u}) out.WriteUInt(value);
        out.WriteInt(2);
        out.WriteInt(0x00204080);
        WriteLakeTail(out);
    });
    auto lake = ReadAs<LakeLayer>(bytes);
    ASSERT_NE(lake, nullptr);
    EXPECT_FLOAT_EQ(lake->bumpTiling.Result(), 1.5f);
    EXPECT_FLOAT_EQ(lake->clock.speed.Result(), 2.0f);
    EXPECT_FLOAT_EQ(lake->horizon.Result(), 0.5f);
    EXPECT_FLOAT_EQ(lake->bumpBlend.Result(), 0.8f);
    EXPECT_FLOAT_EQ(lake->tintOpacity.Result(), 0.4f);
    EXPECT_FLOAT_EQ(lake->tintFade.Result(), 0.2f);
    EXPECT_EQ(lake->bumpAmplitude.Value(), 30u);
    EXPECT_EQ(lake->bandHeight.Value(), 12u);
    EXPECT_EQ(lake->reflectionDetail.Value(), 2);
    EXPECT_EQ(lake->tint.Value(), 0x00204080u);
    EXPECT_EQ(lake->bumpMapId, ParseGuid(kBumpText));
    EXPECT_EQ(lake->auxText, u"ripples");
    EXPECT_EQ(lake->auxFlag, 0);
    EXPECT_EQ(lake->imageLink.name, u"pool.jpg");
    EXPECT_EQ(Written(*lake), bytes);
    const std::string text = Inspected(bytes);
    for (const char* expected : {"\"FakeLake2D\"", "\"DS_2D_Light\"", "\"horizon\"", "\"reflectionDetail\"",
                                 "\"bumpMapId\"", "\"tint\"", "pool.jpg"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    }
}

TEST(WaterRecords, LakeVersionOneKeepsTheDefaultsAndStillReadsTheBumpMapKey) {
    const auto bytes = Record(u"FakeLake2D", 1, WriteLakeTail);
    auto lake = ReadAs<LakeLayer>(bytes);
    ASSERT_NE(lake, nullptr);
    const LakeLayer fresh;
    EXPECT_FLOAT_EQ(lake->horizon.Result(), 0.375f);
    EXPECT_FLOAT_EQ(lake->bumpTiling.Result(), fresh.bumpTiling.Result());
    EXPECT_FLOAT_EQ(lake->tintOpacity.Result(), 0.248f);
    EXPECT_EQ(lake->bandHeight.Value(), 7u);
    EXPECT_EQ(lake->reflectionDetail.Value(), 1);
    EXPECT_EQ(lake->tint.Value(), 0x408000u);
    EXPECT_EQ(lake->bumpMapId, ParseGuid(kBumpText));
    EXPECT_EQ(lake->auxText, u"ripples");
    EXPECT_EQ(Written(*lake), bytes);
}

TEST(WaterRecords, UnderwaterReadsItsSpeedWhateverItsVersion) {
    for (const std::int32_t version : {0, 1, 7}) {
        SCOPED_TRACE(version);
        const auto bytes = Record(u"FakeUndervater", version, [](ArchiveWriter& out) { out.WriteUInt(25); });
        auto underwater = ReadAs<UnderwaterLayer>(bytes);
        ASSERT_NE(underwater, nullptr);
        EXPECT_FLOAT_EQ(underwater->clock.speed.Result(), 0.5f);
        EXPECT_EQ(underwater->imageLink.name, u"pool.jpg");
        EXPECT_EQ(Written(*underwater), bytes);
    }
}

TEST(WaterRecords, WaterRingReadsItsSettingsFromVersionTwoAndItsModeAlways) {
    const auto bytes = Record(u"DS_WaterRingLight", 2, [](ArchiveWriter& out) {
        for (const std::uint32_t value : {10u, 20u, 30u, 40u, 60u, 70u, 120u, 50u, 25u}) out.WriteUInt(value);
        out.WriteInt(1);
    });
    auto rings = ReadAs<WaterRingLayer>(bytes);
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->coupling.Value(), 10u);
    EXPECT_EQ(rings->rowDensity.Value(), 20u);
    EXPECT_EQ(rings->columnDensity.Value(), 30u);
    EXPECT_EQ(rings->dropStrength.Value(), 40u);
    EXPECT_EQ(rings->persistence.Value(), 60u);
    EXPECT_EQ(rings->refractionDepth.Value(), 70u);
    EXPECT_FLOAT_EQ(rings->dropRate.Result(), 2.0f);
    EXPECT_FLOAT_EQ(rings->glint.Result(), 0.5f);
    EXPECT_FLOAT_EQ(rings->glintPower.Result(), 20.0f);
    EXPECT_EQ(rings->mode.Value(), 1);
    EXPECT_EQ(Written(*rings), bytes);
    EXPECT_NE(Inspected(bytes).find("\"persistence\""), std::string::npos);

    const auto old = Record(u"DS_WaterRingLight", 1, [](ArchiveWriter& out) { out.WriteInt(0); });
    auto oldRings = ReadAs<WaterRingLayer>(old);
    ASSERT_NE(oldRings, nullptr);
    EXPECT_EQ(oldRings->persistence.Value(), 50u);
    EXPECT_FLOAT_EQ(oldRings->dropRate.Result(), 0.50000006f);
    EXPECT_EQ(Written(*oldRings), old);
}

// The picture level is known by its place at the record's end: another name there reads as it,
// and is written back as read.
TEST(WaterRecords, PictureLevelReadsWhateverItsName) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter out(bytes);
    out.WriteString(u"FakeUndervater");
    out.WriteInt(1);
    out.WriteUInt(50);
    out.WriteString(u"DS_FlameLight");
    out.WriteInt(2);
    out.WriteString(u"pool.jpg");
    out.WriteInt64(7);
    const auto layer = Read(bytes);
    EXPECT_EQ(layer->imageLink.name, u"pool.jpg");
    EXPECT_EQ(Written(*layer), bytes);
}

}  // namespace
