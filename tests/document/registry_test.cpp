// Creating items by class name: exact lookups per family, and the version handed to the item.

#include <gtest/gtest.h>

#include "document/iof_reader.h"
#include "document/iof_writer.h"
#include "document/item_registry.h"
#include "scene/slide_container.h"
#include "support/test_items.h"

namespace {

std::vector<std::uint8_t> RecordHead(const ds_string& name, std::int32_t version, std::uint32_t tint = 0) {
    std::vector<std::uint8_t> bytes;
    DS_IOF_W archive(bytes);
    archive.WriteString(name);
    archive.WriteInt(version);
    archive.WriteUInt(tint);
    return bytes;
}

template <class Read>
auto ReadThrough(const std::vector<std::uint8_t>& bytes, Read read) {
    ResourceBuffer buffer(bytes);
    DS_IOF_R<ResourceBuffer> archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read);
    return read(walk);
}

TEST(ItemRegistry, EachFamilyKnowsExactlyItsClasses) {
    EXPECT_EQ(ItemRegistry<DS_SlideContainer>::Instance().Names(), std::vector<ds_string>{u"DS_SlideContainer"});
    EXPECT_EQ(ItemRegistry<DS_2D_Light>::Instance().Names(), (std::vector<ds_string>{u"DS_2D_Light", u"TestLayer"}));
    EXPECT_EQ(ItemRegistry<DS_ABObj_Constructor>::Instance().Names(),
              (std::vector<ds_string>{u"DS_BackgroundCopy", u"DS_FlowConstructor", u"DS_LightFX", u"DS_LightingConstructor",
                                      u"DS_RainConstructor", u"DS_WavesFX", u"TestGenerator"}));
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
        ds_string name;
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

TEST(ItemRegistry, RegisteringANameAgainReplacesItsFactory) {
    struct Other final : IOF_Virtual_ReaderII<DS_2D_Light> {
        std::unique_ptr<DS_2D_Light> Create(FieldWalk&, std::int32_t) const override { return nullptr; }
    };
    static const Other other;
    auto& registry = ItemRegistry<DS_2D_Light>::Instance();
    const auto* original = registry.Find(u"TestLayer");
    registry.Register(u"TestLayer", &other);
    EXPECT_EQ(registry.Find(u"TestLayer"), &other);
    registry.Register(u"TestLayer", original);
    EXPECT_EQ(registry.Find(u"TestLayer"), original);
}

}  // namespace
