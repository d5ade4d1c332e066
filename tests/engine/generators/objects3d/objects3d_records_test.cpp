// Records of the 3D object generators: each read from bytes written field by field in the
// document's layout, and written back to the same bytes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/generators/generator_fixture.h"
#include "engine/generators/record_writer.h"
#include "generators/objects3d/butterfly_generator.h"
#include "generators/objects3d/clock_generator.h"
#include "generators/objects3d/falling_mesh_generator.h"

namespace {

using namespace generator_test;

// The view level of the 3D object samples: the left half of a 1600 x 1200 picture, speed 70.
constexpr ViewArea kLeftHalf{{0, 800, 0, 1200, 0, 0}, {0.0f, 0.5f, 0.0f, 1.0f}, true, 70};

// The 3D object level with count 3 and size 120, then the view level named `name`.
void Object3dLevel(RecordWriter& writer, const char16_t* imageName, std::int64_t imageStamp, std::int64_t meshStamp,
                   const char16_t* name) {
    writer.Head(u"DS_3D_Obj_Ctrl", 1);
    writer.U32(3);
    writer.U32(120);
    writer.Link(imageName, imageStamp);
    writer.Link(u"common_res.dll", meshStamp);
    writer.ViewLevel(2, kLeftHalf, name);
}

template <class X>
std::unique_ptr<X> ReadWhole(const std::vector<std::uint8_t>& bytes) {
    std::size_t consumed = 0;
    auto item = ReadGenerator(bytes, &consumed);
    EXPECT_EQ(consumed, bytes.size());
    auto* typed = dynamic_cast<X*>(item.get());
    if (typed == nullptr) {
        ADD_FAILURE() << "the record made another class";
        return nullptr;
    }
    item.release();
    return std::unique_ptr<X>(typed);
}

class Objects3dRecords : public GeneratorTest {};

TEST_F(Objects3dRecords, ButterflyReadsAndWritesBack) {
    RecordWriter writer;
    writer.Head(u"DS_ButterflyConstructor", 1);
    writer.Link(u"body.png", 1234567890123);
    writer.Link(u"common_res.dll", 68);
    writer.U32(40);
    writer.U32(60);
    Object3dLevel(writer, u"wings.png", 77, 69, u"Butterflies");

    auto butterflies = ReadWhole<ButterflyGenerator>(writer.bytes);
    ASSERT_NE(butterflies, nullptr);
    EXPECT_EQ(butterflies->bodyImage.name, u"body.png");
    EXPECT_EQ(butterflies->bodyImage.stamp, 1234567890123);
    EXPECT_EQ(butterflies->bodyMesh.stamp, 68);
    EXPECT_EQ(butterflies->auxValueA.Result(), 40.0f);
    EXPECT_EQ(butterflies->auxValueB.Result(), 60.0f);
    EXPECT_EQ(butterflies->count.Value(), 3u);
    EXPECT_EQ(butterflies->size.Value(), 120u);
    EXPECT_EQ(butterflies->image.name, u"wings.png");
    EXPECT_EQ(butterflies->mesh.stamp, 69);
    EXPECT_EQ(butterflies->x1, 0.5f);
    EXPECT_EQ(butterflies->speed.Value(), 70u);
    EXPECT_EQ(butterflies->name, u"Butterflies");
    EXPECT_EQ(RecordBytes(*butterflies), writer.bytes);
}

TEST_F(Objects3dRecords, ButterflyDefaults) {
    const ButterflyGenerator butterflies;
    EXPECT_EQ(butterflies.bodyImage.Key(), (ResourceKey{u"common_res.dll", 6}));
    EXPECT_EQ(butterflies.bodyMesh.Key(), (ResourceKey{u"common_res.dll", 68}));
    EXPECT_EQ(butterflies.mesh.Key(), (ResourceKey{u"common_res.dll", 69}));
    EXPECT_TRUE(butterflies.image.IsEmpty());
    EXPECT_EQ(butterflies.size.Value(), 100u);
    EXPECT_TRUE(butterflies.keepFlag);
    EXPECT_EQ(butterflies.auxValueA.Result(), 50.0f);
}

// The edges are read as stored, even when they disagree with the centre and the size.
TEST_F(Objects3dRecords, ClockReadsAndWritesBack) {
    RecordWriter writer;
    writer.Head(u"DS_ClockConstructor", 1);
    for (const std::uint32_t value : {10u, 20u, 30u, 40u, 700u, 350u}) writer.U32(value);
    writer.Link(u"common_res.dll", 72);
    Object3dLevel(writer, u"common_res.dll", 71, 70, u"Clock");

    auto clock = ReadWhole<ClockGenerator>(writer.bytes);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->placement.left.Value(), 10);
    EXPECT_EQ(clock->placement.bottom.Value(), 40);
    EXPECT_EQ(clock->placement.extra1.Value(), 700);
    EXPECT_EQ(clock->placement.extra2.Value(), 350);
    EXPECT_EQ(clock->handImage.stamp, 72);
    EXPECT_EQ(clock->image.stamp, 71);
    EXPECT_EQ(clock->size.Value(), 120u);
    EXPECT_EQ(clock->name, u"Clock");
    EXPECT_EQ(RecordBytes(*clock), writer.bytes);
}

// The name the record starts with is carried; the generator level's name is the generator's.
TEST_F(Objects3dRecords, FallingMeshArrayReadsAndWritesBack) {
    ResourceFile mesh;
    mesh.path = u"C:\\leaves\\maple.x";
    mesh.content = MakeByteBlock(std::vector<std::uint8_t>{'x', 'o', 'f', ' '});
    ResourceFile picture;
    picture.resourceId = 92;
    picture.library = u"common_res.dll";
    RecordWriter writer;
    writer.Head(u"DS_3D_in_2D_array_Constructor", 1);
    writer.Text(u"Old name");
    writer.U32(25);
    writer.Resource(mesh);
    writer.Resource(picture);
    for (const std::uint32_t value : {40u, 60u, 30u, 10u, 120u, 250u}) writer.U32(value);
    writer.GeneratorLevel(u"Falling leaves");

    auto leaves = ReadWhole<FallingMeshGenerator>(writer.bytes);
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->name, u"Falling leaves");
    EXPECT_EQ(leaves->leadingName, u"Old name");
    EXPECT_EQ(leaves->copies.Value(), 25u);
    EXPECT_EQ(leaves->meshFile.path, mesh.path);
    EXPECT_EQ(leaves->meshFile.Size(), 4u);
    EXPECT_EQ(leaves->textureFile.resourceId, 92);
    const FallSettings& settings = leaves->fallSettings;
    EXPECT_EQ(settings.fallSize.Value(), 40u);
    EXPECT_EQ(settings.travelSpeed.Value(), 60u);
    EXPECT_EQ(settings.swayStrength.Value(), 30u);
    EXPECT_EQ(settings.swayChangeRate.Value(), 10u);
    EXPECT_EQ(settings.tumbleSpeed.Value(), 120u);
    EXPECT_EQ(settings.direction.Angle(), 250u);
    EXPECT_NEAR(settings.direction.Along().x, std::cos(250.0 * 3.14159265 / 180.0), 1e-6);
    EXPECT_NEAR(settings.direction.Along().y, -std::sin(250.0 * 3.14159265 / 180.0), 1e-6);
    EXPECT_NEAR(settings.direction.Across().x, std::cos(340.0 * 3.14159265 / 180.0), 1e-6);
    EXPECT_NEAR(settings.direction.Across().y, -std::sin(340.0 * 3.14159265 / 180.0), 1e-6);
    EXPECT_EQ(RecordBytes(*leaves), writer.bytes);
}

TEST_F(Objects3dRecords, FallingMeshArrayDefaults) {
    const FallingMeshGenerator leaves;
    const FallSettings& settings = leaves.fallSettings;
    EXPECT_EQ(leaves.copies.Value(), 0u);
    EXPECT_EQ(settings.fallSize.Value(), 0u);
    EXPECT_EQ(settings.direction.Angle(), 0u);
    EXPECT_EQ(settings.direction.Along().x, 1.0f);
    EXPECT_EQ(settings.travelSpeed.Value(), 50u);
    EXPECT_EQ(settings.swayStrength.Value(), 0u);
    EXPECT_EQ(settings.swayChangeRate.Value(), 0u);
    EXPECT_EQ(settings.tumbleSpeed.Value(), 100u);
}

}  // namespace
