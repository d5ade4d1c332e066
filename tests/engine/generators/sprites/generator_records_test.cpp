// Generator records: every level of every sprite generator read from bytes written by hand in the
// document's layout, for each version, and written back to the same bytes.

#include <gtest/gtest.h>

#include "document/archive_reader.h"
#include "document/json_field_sink.h"
#include "document/resource_buffer.h"
#include <functional>

#include "generators/sprites/bird_generator.h"
#include "generators/sprites/flower_generator.h"
#include "generators/sprites/fog_generator.h"
#include "generators/sprites/ghost_generator.h"
#include "generators/sprites/god_ray_generator.h"
#include "generators/sprites/grass_generator.h"
#include "generators/sprites/lightning_generator.h"
#include "generators/sprites/rain_generator.h"
#include "generators/sprites/sparkle_generator.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/record_writer.h"

namespace {

using namespace generator_test;

class GeneratorRecords : public GeneratorTest {};

// The view level of the sprite samples: the upper half of a 1600 x 1200 picture, speed 50.
constexpr ViewArea kUpperHalf{{0, 1600, 0, 600, 0, 0}, {0.0f, 1.0f, 0.0f, 0.5f}, true, 50};

// Adds the sprite level to the shared writer.
class SpriteRecordWriter : public RecordWriter {
public:
    // The lightning sample's sprite level, with version-dependent fields set apart from their
    // defaults: speed 80 (before version 3), sequence 1, mirrorV 1, stepOnFrame 1.
    void SpriteLevel(std::int32_t version, std::int32_t viewVersion = 2) {
        Head(spriteLevelName, version);
        ViewLevel(viewVersion, kUpperHalf, u"Lighting bolt 3");
        U32(1);                  // count
        if (version < 3) U32(80);  // speed
        U32(500);                // size
        U32(0);                  // transparency
        U32(1);                  // blend
        I32(0x00FF8080);         // colour: red 0x80, green 0x80, blue 0xFF
        for (const float value : {0.0f, 0.0f, 1.0f, 1.0f, 1.0f}) F32(value);
        if (version == 1) {
            I32(2);
            Resource(File(u"bolt0.tga"));
            Resource(File(u"bolt1.tga"));
            Resource(File(u"glow.tga"));
        } else {
            Link(u"common_res.dll", 30);
            Link(u"common_res.dll", 30);
        }
        U32(1);       // gridA
        F32(0.0f);    // gridB
        U32(1);       // frameCount
        F32(0.0f);    // frameRate
        Bool(false);  // animate
        if (version == 1) {
            I32(2);
            F32(0.25f);
            F32(0.5f);
        }
        if (version >= 4) U32(sequenceValue);
        if (version >= 5) {
            U32(1);  // mirrorV
            U32(0);  // mirrorH
        }
        if (version >= 6) U32(stepOnFrameValue);
    }

    static ResourceFile File(const char16_t* path) {
        ResourceFile file;
        file.path = path;
        file.content = MakeByteBlock(std::vector<std::uint8_t>{1, 2, 3});
        return file;
    }

    const char16_t* spriteLevelName = u"DS_BaseSpriteProp";
    std::uint32_t sequenceValue = 1;
    std::uint32_t stepOnFrameValue = 1;
};

std::vector<std::uint8_t> LightningSample() {
    SpriteRecordWriter writer;
    writer.sequenceValue = 0;
    writer.stepOnFrameValue = 0;
    writer.Head(u"DS_LightingConstructor", 1);
    writer.SpriteLevel(6);
    return writer.bytes;
}

TEST_F(GeneratorRecords, LightningSampleReadsToTheByte) {
    auto bytes = LightningSample();
    const std::size_t end = bytes.size();
    RecordWriter next;
    next.Head(u"DS_RainConstructor", 1);
    bytes.insert(bytes.end(), next.bytes.begin(), next.bytes.end());

    std::size_t consumed = 0;
    const auto item = ReadGenerator(bytes, &consumed);
    EXPECT_EQ(consumed, end);
    const auto* bolt = dynamic_cast<const LightningGenerator*>(item.get());
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->name, u"Lighting bolt 3");
    EXPECT_EQ(bolt->viewRect.right.Value(), 1600);
    EXPECT_EQ(bolt->viewRect.bottom.Value(), 600);
    EXPECT_FLOAT_EQ(bolt->y1, 0.5f);
    EXPECT_TRUE(bolt->keepFlag);
    EXPECT_EQ(bolt->speed.Value(), 50u);
    EXPECT_EQ(bolt->count.Value(), 1u);
    EXPECT_EQ(bolt->size.Value(), 500u);
    EXPECT_EQ(bolt->transparency.Result(), 255);
    EXPECT_EQ(bolt->blend.Value(), 1);
    EXPECT_EQ(bolt->colour.ToArgb(0xFF), 0xFF8080FFu);
    EXPECT_EQ(bolt->image.Key(), (ResourceKey{u"common_res.dll", 30}));
    EXPECT_EQ(bolt->overlay.Key(), (ResourceKey{u"common_res.dll", 30}));
    EXPECT_EQ(bolt->frameCount, 1u);
    EXPECT_EQ(bolt->sequence, 0u);
    EXPECT_EQ(bolt->stepOnFrame.Value(), 0);
}

TEST_F(GeneratorRecords, EachSpriteLevelVersionReadsItsFieldsAndWritesTheSameBytes) {
    for (std::int32_t version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        SpriteRecordWriter writer;
        writer.Head(u"DS_LightingConstructor", 1);
        writer.SpriteLevel(version, version < 3 ? 1 : 2);
        const auto bolt = ReadAs<LightningGenerator>(writer.bytes);
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(bolt->speed.Value(), version < 3 ? 80u : 50u);
        EXPECT_EQ(bolt->size.Value(), 500u);
        EXPECT_EQ(bolt->sequence, version >= 4 ? 1u : 0u);
        EXPECT_EQ(bolt->mirrorV.Value(), version >= 5 ? 1 : 0);
        EXPECT_EQ(bolt->stepOnFrame.Value(), version >= 6 ? 1 : 0);
        EXPECT_EQ(bolt->imageRefs.size(), version == 1 ? 2u : 0u);
        EXPECT_EQ(bolt->durations, (version == 1 ? std::vector<float>{0.25f, 0.5f} : std::vector<float>{}));
        EXPECT_EQ(bolt->legacyImage.path, version == 1 ? u"glow.tga" : u"");
        EXPECT_EQ(bolt->image.IsEmpty(), version == 1);
        EXPECT_EQ(RecordBytes(*bolt), writer.bytes);
    }
}

TEST_F(GeneratorRecords, FlowVersionsAndRainWriteTheSameBytes) {
    struct Case {
        const char16_t* head;  // an outer rain level, or none
        std::int32_t flowVersion;
        std::uint32_t fifth;  // the stored orientation value, when the version has one
        std::int32_t orient;
    };
    const Case cases[] = {
        {nullptr, 1, 0, 0}, {nullptr, 2, 5, 1}, {nullptr, 2, 0, 0}, {nullptr, 3, 2, 2}, {u"DS_RainConstructor", 3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flowVersion);
        SpriteRecordWriter writer;
        if (c.head) writer.Head(c.head, 1);
        writer.Head(u"DS_FlowConstructor", c.flowVersion);
        writer.U32(90);     // angle
        writer.U32(4);      // wobble
        writer.U32(2);      // wobbleRate
        writer.F32(150.0f); // flowSpeed
        if (c.flowVersion >= 2) writer.U32(c.fifth);
        writer.SpriteLevel(6);
        const auto item = ReadGenerator(writer.bytes);
        auto* flow = dynamic_cast<FlowGenerator*>(item.get());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(dynamic_cast<RainGenerator*>(flow) != nullptr, c.head != nullptr);
        EXPECT_EQ(flow->angle.Value(), 90u);
        EXPECT_EQ(flow->wobble.Value(), 4u);
        EXPECT_FLOAT_EQ(flow->flowSpeed, 150.0f);
        EXPECT_EQ(flow->orient.Value(), c.orient);
        EXPECT_EQ(RecordBytes(*flow), writer.bytes);
    }
}

TEST_F(GeneratorRecords, NewGeneratorsWriteCurrentVersionsThatReadBackAlike) {
    RainGenerator rain;
    rain.name = u"Rain";
    rain.count.StoredValue() = 50;
    rain.transparency.SetValue(68);
    rain.phaseSpeed = 10.0f;
    const auto bytes = RecordBytes(rain);
    const auto again = ReadAs<RainGenerator>(bytes);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name, u"Rain");
    EXPECT_EQ(again->angle.Value(), 270u);
    EXPECT_FLOAT_EQ(again->flowSpeed, 2000.0f);
    EXPECT_EQ(again->orient.Value(), 1);
    EXPECT_EQ(again->transparency.Result(), 81);  // 255 - 68 x 2.55, truncated
    EXPECT_EQ(RecordBytes(*again), bytes);

    LightningGenerator bolt;
    EXPECT_EQ(bolt.blend.Value(), 1);
    EXPECT_TRUE(bolt.keepFlag);
    const auto boltBytes = RecordBytes(bolt);
    const auto boltAgain = ReadAs<LightningGenerator>(boltBytes);
    ASSERT_NE(boltAgain, nullptr);
    EXPECT_EQ(RecordBytes(*boltAgain), boltBytes);
}

// Own fields of the fish, which birds and ghosts hold as a whole level.
void FishLevel(SpriteRecordWriter& writer) {
    writer.Head(u"DS_FishConstructor", 1);
    writer.F32(100.0f);  // maxSpeedX
    writer.F32(60.0f);   // maxSpeedY
    writer.SpriteLevel(6);
}

// A static object of `version` turned by 90 degrees, centred at (300, 200); records before
// version 2 hold the old mirror values (0, 1) after the rotation.
void StaticObjectLevel(SpriteRecordWriter& writer, std::int32_t version, std::int32_t spriteVersion) {
    writer.Head(u"DS_StatObjConstructor", version);
    for (const std::uint32_t value : {250u, 350u, 175u, 225u, 300u, 200u}) writer.ULong(value);
    writer.U32(90);  // rotation
    if (version < 2) {
        writer.U32(0);
        writer.U32(1);
    }
    writer.SpriteLevel(spriteVersion);
}

TEST_F(GeneratorRecords, FishToFlowersReadTheirLevelsAndWriteTheSameBytes) {
    struct Case {
        const char* what;
        std::function<void(SpriteRecordWriter&)> write;
        std::function<void(Generator&)> check;
    };
    const auto mirrors = [](Generator& item, std::int32_t v, std::int32_t h) {
        auto& object = dynamic_cast<StaticObjectGenerator&>(item);
        EXPECT_EQ(object.rotation.Value(), 90u);
        EXPECT_EQ(object.placement.extra1.Value(), 300);
        EXPECT_EQ(object.mirrorV.Value(), v);
        EXPECT_EQ(object.mirrorH.Value(), h);
    };
    const Case cases[] = {
        {"fish", FishLevel, [](Generator& g) { EXPECT_EQ(dynamic_cast<FishGenerator&>(g).maxSpeedX, 100.0f); }},
        {"bird",
         [](SpriteRecordWriter& w) {
             w.Head(u"DS_BirdConstructor", 1);
             FishLevel(w);
         },
         [](Generator& g) { EXPECT_EQ(dynamic_cast<BirdGenerator&>(g).maxSpeedY, 60.0f); }},
        {"ghost",
         [](SpriteRecordWriter& w) {
             w.Head(u"DS_GhostConstructor", 1);
             FishLevel(w);
         },
         [](Generator& g) { EXPECT_EQ(dynamic_cast<GhostGenerator&>(g).maxSpeedX, 100.0f); }},
        {"sparkle",
         [](SpriteRecordWriter& w) {
             w.Head(u"DS_SparkleConstructor", 1);
             w.SpriteLevel(6);
         },
         [](Generator& g) { EXPECT_EQ(dynamic_cast<SparkleGenerator&>(g).size.Value(), 500u); }},
        {"fog",
         [](SpriteRecordWriter& w) {
             w.Head(u"DS_FogConstructor", 1);
             w.F32(12.0f);
             w.F32(8.0f);
             w.SpriteLevel(6);
         },
         [](Generator& g) { EXPECT_EQ(dynamic_cast<FogGenerator&>(g).maxSpeedY, 8.0f); }},
        {"god ray",
         [](SpriteRecordWriter& w) {
             w.Head(u"DS_GodRayConstructor", 1);
             w.U32(100);
             w.SpriteLevel(6);
         },
         [](Generator& g) { EXPECT_EQ(dynamic_cast<GodRayGenerator&>(g).tilt.Value(), 100u); }},
        {"grass",
         [](SpriteRecordWriter& w) {
             w.Head(u"DS_GrassConstructor", 1);
             w.F32(5.0f);
             w.SpriteLevel(6);
         },
         [](Generator& g) { EXPECT_EQ(dynamic_cast<GrassGenerator&>(g).sway, 5.0f); }},
        {"static object", [](SpriteRecordWriter& w) { StaticObjectLevel(w, 2, 6); },
         [&](Generator& g) { mirrors(g, 1, 0); }},  // the sprite level's mirrors
        {"old static object", [](SpriteRecordWriter& w) { StaticObjectLevel(w, 1, 4); },
         [&](Generator& g) { mirrors(g, 0, 1); }},  // its own mirrors
        {"old static object over a newer sprite level", [](SpriteRecordWriter& w) { StaticObjectLevel(w, 1, 6); },
         [&](Generator& g) { mirrors(g, 1, 0); }},  // the sprite level's win; its own are kept as read
        {"flower",
         [](SpriteRecordWriter& w) {
             w.Head(u"DS_FlowerConstructor", 1);
             w.F32(2.5f);
             StaticObjectLevel(w, 1, 4);
         },
         [&](Generator& g) {
             EXPECT_EQ(dynamic_cast<FlowerGenerator&>(g).sway, 2.5f);
             mirrors(g, 0, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteRecordWriter writer;
        c.write(writer);
        std::size_t consumed = 0;
        const auto item = ReadGenerator(writer.bytes, &consumed);
        EXPECT_EQ(consumed, writer.bytes.size());
        c.check(*item);
        EXPECT_EQ(item->name, u"Lighting bolt 3");
        EXPECT_EQ(RecordBytes(*item), writer.bytes);
    }
}

TEST_F(GeneratorRecords, FishToFlowersWriteRecordsThatReadBackAlike) {
    const std::function<std::unique_ptr<Generator>()> makers[] = {
        [] { return std::make_unique<FishGenerator>(); },    [] { return std::make_unique<BirdGenerator>(); },
        [] { return std::make_unique<GhostGenerator>(); },   [] { return std::make_unique<SparkleGenerator>(); },
        [] { return std::make_unique<FogGenerator>(); },     [] { return std::make_unique<GodRayGenerator>(); },
        [] { return std::make_unique<GrassGenerator>(); },   [] { return std::make_unique<StaticObjectGenerator>(); },
        [] { return std::make_unique<FlowerGenerator>(); },
    };
    for (const auto& make : makers) {
        const auto made = make();
        SCOPED_TRACE(ToUtf8(made->ClassName()));
        made->name = u"New";
        const auto bytes = RecordBytes(*made);
        const auto again = ReadGenerator(bytes);
        EXPECT_EQ(again->ClassName(), made->ClassName());
        EXPECT_EQ(again->RecordVersion(), made->RecordVersion());
        EXPECT_EQ(RecordBytes(*again), bytes);
    }
}

TEST_F(GeneratorRecords, InspectionShowsTheFlowersStaticObjectLevel) {
    SpriteRecordWriter writer;
    writer.Head(u"DS_FlowerConstructor", 1);
    writer.F32(2.5f);
    StaticObjectLevel(writer, 1, 4);
    ResourceBuffer buffer(writer.bytes);
    ArchiveReader archive(buffer);
    JsonFieldSink sink;
    FieldWalk walk(archive, FieldWalk::Direction::Read, &sink);
    ReadGeneratorItem(walk);
    const auto nodes = sink.TakeNodes();
    const auto& fields = nodes.at(0).at("fields");
    EXPECT_EQ(fields.at(0).at("name"), "sway");
    const auto& object = fields.at(1);
    EXPECT_EQ(object.at("class"), "DS_StatObjConstructor");
    EXPECT_EQ(object.at("version"), 1);
    std::vector<std::string> names;
    for (const auto& field : object.at("fields")) names.push_back(field.value("name", field.value("class", "")));
    EXPECT_EQ(names, (std::vector<std::string>{"left", "right", "top", "bottom", "extra1", "extra2", "rotation",
                                               "mirrorV", "mirrorH", "DS_BaseSpriteProp"}));
}

TEST_F(GeneratorRecords, DamagedRecordsFailWithTheirKind) {
    auto bytes = LightningSample();
    bytes.resize(bytes.size() - 2);
    try {
        ReadGenerator(bytes);
        ADD_FAILURE() << "a truncated record was read";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.Kind(), DocumentErrorKind::Truncated);
        EXPECT_NE(error.Context().find("stepOnFrame"), std::string::npos) << error.Context();
    }

    // A record without its sprite level reads the view level's bytes as sprite fields and runs
    // out of bytes: a reading failure, not an unknown class.
    RecordWriter swapped;
    swapped.Head(u"DS_LightingConstructor", 1);
    swapped.ViewLevel(2, kUpperHalf, u"out of order");
    try {
        ReadGenerator(swapped.bytes);
        ADD_FAILURE() << "a record without its sprite level was read";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.Kind(), DocumentErrorKind::Truncated);
    }
}

TEST_F(GeneratorRecords, BaseLevelNamesAreReadKeptAndIgnored) {
    // Where a level stands decides its class: other spellings, a registered name and an empty
    // name all read, inspection shows them as stored, and writing gives the same bytes.
    SpriteRecordWriter writer;
    writer.spriteLevelName = u"DS_BaseSpriteProperties";
    writer.viewLevelName = u"DS_FlowConstructor";
    writer.generatorLevelName = u"";
    writer.Head(u"DS_LightingConstructor", 1);
    writer.SpriteLevel(6);
    const auto bolt = ReadAs<LightningGenerator>(writer.bytes);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->name, u"Lighting bolt 3");
    EXPECT_EQ(bolt->size.Value(), 500u);

    ResourceBuffer buffer(writer.bytes);
    ArchiveReader archive(buffer);
    JsonFieldSink sink;
    FieldWalk walk(archive, FieldWalk::Direction::Read, &sink);
    ReadGeneratorItem(walk);
    const auto nodes = sink.TakeNodes();
    const auto& sprite = nodes.at(0).at("fields").at(0);
    EXPECT_EQ(sprite.at("class"), "DS_BaseSpriteProperties");
    EXPECT_EQ(sprite.at("fields").at(0).at("class"), "DS_FlowConstructor");

    // The empty name is written as the level's own: a document with one reads back alike.
    SpriteRecordWriter canonical;
    canonical.spriteLevelName = writer.spriteLevelName;
    canonical.viewLevelName = writer.viewLevelName;
    canonical.Head(u"DS_LightingConstructor", 1);
    canonical.SpriteLevel(6);
    EXPECT_EQ(RecordBytes(*bolt), canonical.bytes);
}

TEST_F(GeneratorRecords, InspectionShowsEveryLevelWithItsFields) {
    const auto bytes = LightningSample();
    ResourceBuffer buffer(bytes);
    ArchiveReader archive(buffer);
    JsonFieldSink sink;
    FieldWalk walk(archive, FieldWalk::Direction::Read, &sink);
    ReadGeneratorItem(walk);
    const auto nodes = sink.TakeNodes();
    ASSERT_EQ(nodes.size(), 1u);
    const auto& bolt = nodes[0];
    EXPECT_EQ(bolt.at("class"), "DS_LightingConstructor");
    const auto& sprite = bolt.at("fields").at(0);
    EXPECT_EQ(sprite.at("class"), "DS_BaseSpriteProp");
    EXPECT_EQ(sprite.at("version"), 6);
    const auto& view = sprite.at("fields").at(0);
    EXPECT_EQ(view.at("class"), "DS_ViewObjCtrl");
    EXPECT_EQ(view.at("fields").back().at("class"), "DS_ABObj_Constructor");
    const auto& count = sprite.at("fields").at(1);
    EXPECT_EQ(count.at("name"), "count");
    EXPECT_EQ(count.at("value"), 1);
    EXPECT_EQ(sprite.at("fields").back().at("name"), "stepOnFrame");
    EXPECT_EQ(sprite.at("fields").back().at("offset"), bytes.size() - 4);
}

}  // namespace
