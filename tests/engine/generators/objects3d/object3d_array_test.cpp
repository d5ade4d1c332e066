// The 3D object array: it keeps `count` instances of its generator copy (the oldest go first when
// the count falls), lays them out over the two parts, moves their frame trees on the copy's clock
// and hands each part to the layer's mesh service in order.

#include <gtest/gtest.h>

#include "engine/generators/generator_fixture.h"
#include "generators/objects3d/butterfly_generator.h"
#include "generators/objects3d/object3d_array.h"
#include "render/layer_drawing.h"

namespace {

using namespace generator_test;

// A layer that only records the meshes handed to its mesh service.
class MeshRecordingLayer final : public LayerDrawing {
public:
    void DrawSelectionMarkers(FrameContext&, SimpleMesh<OutlineVertex>& quad, bool handles, bool) override {
        outlineVertices = quad.vertexCount;
        outlineHandles = handles;
    }
    void DrawEffectQuad(FrameContext&, SimpleMesh<PictureVertex>&, platform::effect::Effect&) override {}
    void DrawMeshInstances(FrameContext&, InstancedMesh& mesh) override { drawn.push_back(&mesh); }
    void DrawSpriteArray(FrameContext&, SpriteMesh&) override {}
    void DrawTwoSidedInstances(FrameContext&, InstancedMesh&) override {}
    platform::gfx::TexturePtr& SceneTextureSlot() override { return scene; }
    PictureQuad& GetPictureQuad() override { return quad; }
    std::uint32_t PictureWidth() const override { return kPictureWidth; }
    std::uint32_t PictureHeight() const override { return kPictureHeight; }

    std::vector<InstancedMesh*> drawn;
    std::uint32_t outlineVertices = 0;
    bool outlineHandles = true;
    platform::gfx::TexturePtr scene;
    PictureQuad quad;
};

class Object3dArrayTest : public GeneratorTest {
protected:
    std::unique_ptr<Object3dArray> Butterflies(std::uint32_t count) {
        ButterflyGenerator butterflies;
        butterflies.count.StoredValue() = count;
        return std::make_unique<Object3dArray>(butterflies.CloneAs<Object3dGenerator>(), context_);
    }

    static std::vector<const FrameNode*> Roots(const Object3dArray& array) {
        std::vector<const FrameNode*> roots;
        for (const auto& instance : array.Instances()) roots.push_back(instance.get());
        return roots;
    }

    static std::vector<const FrameNode*> Children(const Object3dArray& array) {
        std::vector<const FrameNode*> children;
        for (const auto& instance : array.Instances()) {
            for (const auto& child : instance->children) children.push_back(child.get());
        }
        return children;
    }

    static std::vector<const FrameNode*> Listed(const MeshPart& part) {
        return {part.instances.begin(), part.instances.end()};
    }
};

TEST_F(Object3dArrayTest, CountMakesInstancesAndLoweringItDeletesTheOldestFirst) {
    auto array = Butterflies(0);
    ASSERT_EQ(array->Parts().size(), 2u);
    EXPECT_TRUE(array->Instances().empty());
    EXPECT_TRUE(array->Parts()[0]->instances.empty());
    EXPECT_TRUE(array->Parts()[1]->instances.empty());

    array->Generator().count.SetValue(3);
    ASSERT_EQ(array->Instances().size(), 3u);
    EXPECT_EQ(Listed(*array->Parts()[0]), Roots(*array));
    EXPECT_EQ(Listed(*array->Parts()[1]), Children(*array));
    EXPECT_EQ(array->Parts()[1]->instances.size(), 6u);

    const auto before = Roots(*array);
    array->Generator().count.SetValue(2);
    EXPECT_EQ(Roots(*array), (std::vector<const FrameNode*>{before[1], before[2]}));
    EXPECT_EQ(Listed(*array->Parts()[0]), Roots(*array));
    EXPECT_EQ(Listed(*array->Parts()[1]), Children(*array));
}

// A hostile count is taken as the most an array keeps, 10000.
TEST_F(Object3dArrayTest, CountIsBounded) {
    auto array = Butterflies(0);
    array->Generator().count.SetValue(0xFFFFFFFFu);
    EXPECT_EQ(array->Instances().size(), 10000u);
}

TEST_F(Object3dArrayTest, LayerDrawsEachPartInOrderAndTheOutlineIsTheView) {
    auto array = Butterflies(2);
    MeshRecordingLayer layer;
    array->Render(context_, layer);
    EXPECT_EQ(layer.drawn, (std::vector<InstancedMesh*>{array->Parts()[0].get(), array->Parts()[1].get()}));
    array->RenderOutline(context_, layer, 0);
    EXPECT_EQ(layer.outlineVertices, 4u);
    EXPECT_FALSE(layer.outlineHandles);
}

}  // namespace
