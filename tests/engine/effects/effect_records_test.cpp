// Screen-effect records: each kind read from bytes written by hand in the document's layout,
// written back to the same bytes, and shown by inspection level by level.

#include <gtest/gtest.h>

#include <functional>

#include "document/json_field_sink.h"
#include "document/resource_buffer.h"
#include "document/archive_reader.h"
#include "effects/background_copy_effect.h"
#include "effects/light_effect.h"
#include "effects/waves_effect.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/record_writer.h"

namespace {

using namespace generator_test;

const WideString kMaskText = u"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";

struct EffectLevelValues {
    std::uint32_t speed;
    std::int32_t useBackground;
    const char16_t* maskText;
    char auxFlag;
    std::int64_t effectNumber;
    const char16_t* name;
};

void WriteEffectLevel(RecordWriter& out, const EffectLevelValues& values) {
    out.Head(u"DS_FX_Constructor", 1);
    out.U32(values.speed);
    out.I32(values.useBackground);
    out.Text(values.maskText);
    out.Text(u"");
    out.Char(values.auxFlag);
    out.Link(u"common_res.dll", values.effectNumber);
    out.GeneratorLevel(values.name);
}

std::vector<std::uint8_t> Record(const char16_t* className, const std::function<void(RecordWriter&)>& ownFields,
                                 const EffectLevelValues& level) {
    RecordWriter out;
    out.Head(className, 1);
    ownFields(out);
    WriteEffectLevel(out, level);
    return out.bytes;
}

// The sample's waves effect: 50, 50, angle 0, mode 0, speed 25, "Main", its mask, "Wave brush".
std::vector<std::uint8_t> SampleWavesRecord(std::uint32_t angle = 0) {
    return Record(
        u"DS_WavesFX",
        [&](RecordWriter& out) {
            out.U32(50);
            out.U32(50);
            out.U32(angle);
            out.I32(0);
        },
        {25, 0, kMaskText.c_str(), 1, 77, u"Wave brush"});
}

class EffectRecords : public GeneratorTest {};

TEST_F(EffectRecords, SampleWavesBrushReadsItsLevelsAndWritesThemBack) {
    const auto bytes = SampleWavesRecord();
    std::size_t consumed = 0;
    auto item = ReadGenerator(bytes, &consumed);
    EXPECT_EQ(consumed, bytes.size());
    auto* waves = dynamic_cast<WavesEffect*>(item.get());
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->name, u"Wave brush");
    EXPECT_FLOAT_EQ(waves->speed.Result(), 25.0f);
    EXPECT_FLOAT_EQ(waves->amplitude.Result(), 0.0125f);
    EXPECT_FLOAT_EQ(waves->wavelength.Result(), 0.026f);
    EXPECT_STREQ(waves->TechniqueName(), "Main");
    EXPECT_EQ(waves->maskId, ParseGuid(kMaskText));
    EXPECT_FALSE(waves->maskId.IsNull());
    EXPECT_EQ(waves->effectLink.Key(), (ResourceKey{u"common_res.dll", 77}));
    EXPECT_EQ(waves->auxFlag, 1);
    EXPECT_EQ(RecordBytes(*waves), bytes);
}

TEST_F(EffectRecords, LightAndBackgroundCopyReadTheirOwnFieldsAndWriteThemBack) {
    const auto light = Record(
        u"DS_LightFX",
        [](RecordWriter& out) {
            out.U32(70);
            out.I32(2);
        },
        {40, 1, kMaskText.c_str(), 2, 76, u"Window glow"});
    const auto copy = Record(
        u"DS_BackgroundCopy",
        [](RecordWriter& out) {
            for (const std::uint32_t value : {0u, 1600u, 0u, 1200u, 400u, 300u}) out.ULong(value);
            out.I32(1);
            out.I32(0);
        },
        {0, -1, u"not a GUID", 0, 75, u"Mirror"});

    auto lightItem = ReadAs<LightEffect>(light);
    ASSERT_NE(lightItem, nullptr);
    EXPECT_FLOAT_EQ(lightItem->intensity.Result(), 0.7f);
    EXPECT_EQ(lightItem->mode.Value(), 2);
    EXPECT_STREQ(lightItem->TechniqueName(), "MainFX");
    EXPECT_EQ(lightItem->auxFlag, 2);  // any byte is kept as it is
    EXPECT_EQ(RecordBytes(*lightItem), light);

    auto copyItem = ReadAs<BackgroundCopyEffect>(copy);
    ASSERT_NE(copyItem, nullptr);
    EXPECT_EQ(copyItem->area.extra1.Value(), 400);
    EXPECT_EQ(copyItem->area.extra2.Value(), 300);
    EXPECT_EQ(copyItem->offsetBiasY.Value(), 1);
    EXPECT_EQ(copyItem->offsetBiasX.Value(), 0);
    EXPECT_STREQ(copyItem->TechniqueName(), "MainFX");
    EXPECT_TRUE(copyItem->maskId.IsNull()) << "a text that is not a GUID names no mask";
    EXPECT_EQ(RecordBytes(*copyItem), copy) << "the text is written back as it was read";
}

TEST_F(EffectRecords, NewEffectsCarryTheirLibraryEffectAndAFreshMaskKey) {
    WavesEffect waves;
    const LightEffect light;
    const BackgroundCopyEffect copy;
    EXPECT_EQ(waves.effectLink.Key(), (ResourceKey{u"common_res.dll", 77}));
    EXPECT_EQ(light.effectLink.Key(), (ResourceKey{u"common_res.dll", 76}));
    EXPECT_EQ(copy.effectLink.Key(), (ResourceKey{u"common_res.dll", 75}));
    EXPECT_FLOAT_EQ(waves.speed.Result(), 25.0f);
    EXPECT_FLOAT_EQ(light.speed.Result(), 40.0f);
    EXPECT_FLOAT_EQ(copy.speed.Result(), 0.0f);
    EXPECT_FLOAT_EQ(light.intensity.Result(), 0.39999998f);
    EXPECT_FALSE(waves.maskId.IsNull());
    EXPECT_NE(waves.maskId, light.maskId);
    EXPECT_EQ(ParseGuid(waves.maskIdText), waves.maskId);

    // A new effect written and read again is the same effect.
    auto again = ReadAs<WavesEffect>(RecordBytes(waves));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->maskId, waves.maskId);
}

TEST_F(EffectRecords, InspectionShowsEveryLevelWithItsFields) {
    const auto bytes = SampleWavesRecord();
    ResourceBuffer buffer(bytes);
    ArchiveReader archive(buffer);
    JsonFieldSink sink;
    FieldWalk walk(archive, FieldWalk::Direction::Read, &sink);
    ReadGeneratorItem(walk);
    const nlohmann::json tree = sink.TakeNodes();
    const std::string text = tree.dump();
    for (const char* expected : {"\"DS_WavesFX\"", "\"DS_FX_Constructor\"", "\"DS_ABObj_Constructor\"", "\"amplitude\"",
                                 "\"maskId\"", "\"useBackground\"", "\"effect\"", "Wave brush"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    }
}

TEST_F(EffectRecords, ReadingKeepsTheStoredDirectionsUntilTheCopyDerivesThem) {
    auto waves = ReadAs<WavesEffect>(SampleWavesRecord(90));
    ASSERT_NE(waves, nullptr);
    EXPECT_NEAR(waves->Direction()[0], 1.0f, 1e-6f) << "reading tells no observer: still heading 0";
    const auto copy = waves->Clone();
    const auto& copied = static_cast<const WavesEffect&>(*copy);
    EXPECT_NEAR(copied.ShaderConstants().direction[0], 0.0f, 1e-6f);
    EXPECT_NEAR(copied.ShaderConstants().direction[1], 1.0f, 1e-6f);
}

}  // namespace
