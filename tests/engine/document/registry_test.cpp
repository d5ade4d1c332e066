// Creating items by class name: exact lookups per family, and the version handed to the item.

#include <gtest/gtest.h>

#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "document/item_registry.h"
#include "scene/slide.h"
#include "support/test_items.h"

namespace {

std::vector<std::uint8_t> RecordHead(const WideString& name, std::int32_t version, std::uint32_t tint = 0) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter archive(bytes);
    archive.WriteString(name);
    archive.WriteInt(version);
    archive.WriteUInt(tint);
    return bytes;
}

template <class Read>
auto ReadThrough(const std::vector<std::uint8_t>& bytes, Read read) {
    ResourceBuffer buffer(bytes);
    ArchiveReader archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read);
    return read(walk);
}

TEST(ItemRegistry, EachFamilyKnowsExactlyItsClasses) {
    EXPECT_EQ(ItemRegistry<Slide>::Instance().Names(), std::vector<WideString>{u"DS_SlideContainer"});
    EXPECT_EQ(ItemRegistry<PictureLayer>::Instance().Names(),
              (std::vector<WideString>{u"DS_2D_Light", u"DS_FlameLight", u"DS_GlassBallLight", u"DS_MatrixCodeLight",
                                       u"DS_WaterRingLight", u"FakeLake2D", u"FakeUndervater", u"TestLayer"}));
    EXPECT_EQ(ItemRegistry<Generator>::Instance().Names(),
              (std::vector<WideString>{u"DS_3D_in_2D_array_Constructor", u"DS_BackgroundCopy", u"DS_BirdConstructor",
                                      u"DS_ButterflyConstructor", u"DS_ClockConstructor", u"DS_FishConstructor",
                                      u"DS_FlowConstructor", u"DS_FlowerConstructor", u"DS_FogConstructor",
                                      u"DS_GhostConstructor", u"DS_GodRayConstructor", u"DS_GrassConstructor",
                                      u"DS_LightFX", u"DS_LightingConstructor", u"DS_RainConstructor",
                                      u"DS_SparkleConstructor", u"DS_StatObjConstructor", u"DS_WavesFX",
                                      u"TestGenerator"}));
}

TEST(ItemRegistry, FactoryReceivesTheVersionOfTheRecordHead) {
    const auto layer = ReadThrough(RecordHead(u"TestLayer", 1, 0x1234), ReadLayerItem);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->RecordVersion(), 1);
    EXPECT_EQ(static_cast<TestLayer&>(*layer).tint, 0x1234u);
    EXPECT_TRUE(static_cast<TestLayer&>(*layer).pictureName.empty());
}

TEST(ItemRegistry, NamesAreExactPerFamilyAndCaseSensitive) {
    struct Case {
        WideString name;
        std::function<void(FieldWalk&)> read;
    };
    const Case cases[] = {
        {u"testlayer", [](FieldWalk& w) { ReadLayerItem(w); }},
        {u"TestLayer ", [](FieldWalk& w) { ReadLayerItem(w); }},
        {u"TestLayer", [](FieldWalk& w) { ReadGeneratorItem(w); }},
        {u"DS_SlideContainer", [](FieldWalk& w) { ReadLayerItem(w); }},
        {u"", [](FieldWalk& w) { ReadSlideItem(w); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        try {
            ReadThrough(RecordHead(c.name, 1), [&](FieldWalk& w) {
                c.read(w);
                return 0;
            });
            ADD_FAILURE() << "an unknown class was created";
        } catch (const DocumentError& error) {
            EXPECT_EQ(error.Kind(), DocumentErrorKind::UnknownClass);
            EXPECT_EQ(error.Offset(), 0u);
            EXPECT_NE(error.Detail().find("\"" + ToUtf8(c.name) + "\""), std::string::npos);
        }
    }
}

TEST(ItemRegistry, RegisteringANameAgainReplacesItsFactoryAndDescription) {
    struct Other final : ItemFactory<PictureLayer> {
        std::unique_ptr<PictureLayer> Create(FieldWalk&, std::int32_t) const override { return nullptr; }
    };
    static const Other other;
    auto& registry = ItemRegistry<PictureLayer>::Instance();
    const auto* original = registry.Find(u"TestLayer");
    registry.Register(u"TestLayer", &other, "another");
    EXPECT_EQ(registry.Find(u"TestLayer"), &other);
    EXPECT_EQ(registry.Description(u"TestLayer"), "another");
    registry.Register(u"TestLayer", original, TestLayer::kDescription);
    EXPECT_EQ(registry.Find(u"TestLayer"), original);
}

}  // namespace
