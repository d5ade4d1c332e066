// The sprite array: its mesh follows the generator copy's count, each frame moves every sprite
// and rewrites the vertices, the side-by-side strip steps on real time and the frame sequence on
// the generator clock; the layer draws it through its sprite-array service.

#include <gtest/gtest.h>

#include <cstring>

#include "generators/sprites/lightning_generator.h"
#include "generators/sprites/rain_generator.h"
#include "generators/sprites/sprite_array.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"
#include "render/layer_drawing.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;

// A layer that only records the sprite arrays handed to it.
class RecordingLayer final : public LayerDrawing {
public:
    // Keeps what RenderOutline passed in, so that a test can check the size of the outline quad
    // and the handles flag; nothing is drawn.
    void DrawSelectionMarkers(FrameContext&, SimpleMesh<OutlineVertex>& quad, bool handles, bool) override {
        outlineVertices = quad.vertexCount;
        outlineHandles = handles;
    }
    void DrawEffectQuad(FrameContext&, SimpleMesh<PictureVertex>&, platform::effect::Effect&) override {}
    void DrawMeshInstances(FrameContext&, InstancedMesh&) override {}
    // Stores the bare address without taking ownership, so the array has to outlive any use of
    // `drawn`.
    void DrawSpriteArray(FrameContext&, SpriteMesh& sprites) override { drawn.push_back(&sprites); }
    void DrawTwoSidedInstances(FrameContext&, InstancedMesh&) override {}
    platform::gfx::TexturePtr& SceneTextureSlot() override { return scene; }
    PictureQuad& GetPictureQuad() override { return quad; }
    std::uint32_t PictureWidth() const override { return kPictureWidth; }
    std::uint32_t PictureHeight() const override { return kPictureHeight; }

    std::vector<SpriteMesh*> drawn;
    std::uint32_t outlineVertices = 0;
    bool outlineHandles = false;
    platform::gfx::TexturePtr scene;
    PictureQuad quad;
};

class SpriteArrayTest : public GeneratorTest {
protected:
    // A still lightning generator: its sprites stay where they are until they strike.
    std::unique_ptr<::SpriteArray> MakeArray(std::uint32_t count, std::uint32_t speed = 50) {
        LightningGenerator bolt;
        bolt.count.StoredValue() = count;
        bolt.speed.StoredValue() = speed;
        // The array gets its own clone and `bolt` dies on return, so a test changes settings later
        // through array->Generator().
        return std::make_unique<::SpriteArray>(bolt.CloneAs<SpriteGenerator>(), context_);
    }

    // Copies the index buffer out as 16-bit numbers, two bytes each. The copy is made between Lock
    // and Unlock because the locked bytes may only be read while the lock is held.
    static std::vector<std::uint16_t> Indices(::SpriteArray& array) {
        const auto bytes = array.indexBuffer->Lock(0, 0);
        std::vector<std::uint16_t> indices(bytes.size() / 2);
        std::memcpy(indices.data(), bytes.data(), bytes.size());
        array.indexBuffer->Unlock();
        return indices;
    }
};

TEST_F(SpriteArrayTest, MeshHoldsFourVerticesAndTwoTrianglesPerSprite) {
    const auto array = MakeArray(3);
    EXPECT_EQ(array->Sprites().size(), 3u);
    EXPECT_EQ(array->vertexCount, 12u);
    EXPECT_EQ(array->primitiveType, platform::gfx::PrimitiveType::TriangleList);
    EXPECT_EQ(array->indexedPrimitiveCount, 6u);
    // Sprite n owns vertices 4n to 4n + 3 and uses them as 4n + {0, 1, 2} and 4n + {2, 1, 3}. For
    // sprite 2 that gives 8, 9, 10 and 10, 9, 11, so the two triangles share the edge between
    // vertices 1 and 2.
    EXPECT_EQ(Indices(*array),
              (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
}

TEST_F(SpriteArrayTest, VerticesSpanEachSpriteWithTopLeftAtTextureOrigin) {
    const auto array = MakeArray(1);
    auto& sprite = array->Sprites()[0];
    // The sprite's fields are overwritten only after this update, so nothing it does to the sprite
    // reaches the expected corners.
    UpdateAt(*array, 0.01f);
    sprite.position = {300.0f, 200.0f, 0.0f};
    sprite.halfWidth = 40.0f;
    sprite.halfHeight = 10.0f;
    sprite.right = {1.0f, 0.0f, 0.0f};
    sprite.up = {0.0f, 1.0f, 0.0f};
    sprite.phase = 0.0f;  // dark: nothing moves it this frame
    // Speed 0 holds the generator clock, so the dark bolt gets no strike chance that would move it
    // away from the position set above.
    array->Generator().speed.StoredValue() = 0;
    UpdateAt(*array, 0.02f);
    const auto v = Vertices(*array);
    // Each row is x, y, u, v. Centre (300, 200) with half sizes 40 and 10 gives x 260 or 340 and y
    // 190 or 210. Vertices run bottom left, top left, bottom right, top right, with y growing
    // downwards, so vertex 1 at (260, 190) carries texture corner (0, 0).
    const float expected[4][4] = {{260, 210, 0, 1}, {260, 190, 0, 0}, {340, 210, 1, 1}, {340, 190, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
        EXPECT_EQ(v[i].u, expected[i][2]);
        EXPECT_EQ(v[i].v, expected[i][3]);
        EXPECT_EQ(v[i].colour, sprite.colour);
    }
}

TEST_F(SpriteArrayTest, CountShrinksAndGrowsWithoutNewRecordsAndZeroKeepsTheMesh) {
    const auto array = MakeArray(50);
    auto& count = array->Generator().count;
    const SpriteState* first = &array->Sprites()[0];
    // Only the mesh shrinks, to 4 x 30 = 120 vertices; the 20 surplus records stay, which is why
    // growing back to 50 needs no new sprites.
    count.SetValue(30);
    EXPECT_EQ(array->vertexCount, 120u);
    EXPECT_EQ(array->Sprites().size(), 50u);
    // Restarts the random sequence, so that the rand() check below sees the first draw only if
    // growing the count consumed none.
    crt::srand(1);
    count.SetValue(50);
    EXPECT_EQ(array->vertexCount, 200u);
    // An unchanged address shows that the records were neither rebuilt nor moved to new storage.
    EXPECT_EQ(&array->Sprites()[0], first);
    EXPECT_EQ(crt::rand(), kDraws[0]);  // no sprite was made: nothing drew

    UpdateAt(*array, 0.1f);
    const float clock = array->Generator().clock.now;
    EXPECT_GT(clock, 0.0f);
    count.SetValue(0);
    EXPECT_EQ(array->vertexCount, 200u);  // the previous mesh stays
    UpdateAt(*array, 0.2f);
    EXPECT_EQ(array->Generator().clock.now, clock);  // 4 x 0 differs from the vertex count: no step

    // At four vertices per sprite, 16-bit indices reach 65536 vertices, or 16384 sprites. A
    // refused count leaves both the mesh and the records as they were.
    count.SetValue(SpriteArray::kMaxSprites + 1);  // beyond 16-bit indices: refused alike
    EXPECT_EQ(array->vertexCount, 200u);
    EXPECT_EQ(array->Sprites().size(), 50u);
}

TEST_F(SpriteArrayTest, StripStepsOnRealTimeEvenAtSpeedZeroAndOverridesTheHorizontalMirror) {
    // Speed 0 keeps the generator clock at 0, so the strip steps checked below can only come from
    // the times given to UpdateAt.
    const auto array = MakeArray(2, 0);
    auto& generator = array->Generator();
    generator.animate = true;
    generator.frameCount = 4;
    // Two frames a second means a step every 0.5 s.
    generator.frameRate = 2.0f;
    generator.mirrorH.StoredValue() = 1;
    generator.mirrorV.StoredValue() = 1;
    struct Step {
        float time;
        std::uint32_t frame;
    };
    // An update moves the strip on by one frame at most. At 2.0 s, four steps of 0.5 s have passed
    // since 0, yet the frame is 3, because the earlier steps happened at 0.6 and 1.2 s. The step
    // at 2.6 s wraps from frame 3 to 0.
    for (const auto step : {Step{0.3f, 0}, Step{0.6f, 1}, Step{0.9f, 1}, Step{1.2f, 2}, Step{2.0f, 3}, Step{2.6f, 0}}) {
        SCOPED_TRACE(step.time);
        UpdateAt(*array, step.time);
        EXPECT_EQ(array->StripFrame(), step.frame);
        const auto v = Vertices(*array);
        for (int sprite = 0; sprite < 2; ++sprite) {
            // Vertices 1 and 3 are the top left and top right corners. Frame 3 of 4 spans u 0.75
            // to 1.0, with the smaller u on the left although mirrorH is set.
            EXPECT_FLOAT_EQ(v[4 * sprite + 1].u, step.frame / 4.0f);
            EXPECT_FLOAT_EQ(v[4 * sprite + 3].u, (step.frame + 1) / 4.0f);
            EXPECT_EQ(v[4 * sprite + 1].v, 1.0f);  // the vertical mirror still holds
        }
    }
    EXPECT_EQ(generator.clock.now, 0.0f);

    UpdateAt(*array, 1.0f);  // time went backwards: the strip's time restarts from 0
    EXPECT_EQ(array->StripFrame(), 0u);
    // Only 0.4 s have passed since the backward update, less than one 0.5 s step, so reaching
    // frame 1 shows that the wait counts from 0 and not from 1.0 s.
    UpdateAt(*array, 1.4f);
    EXPECT_EQ(array->StripFrame(), 1u);
    const auto v = Vertices(*array);
    EXPECT_EQ(v[1].u, v[5].u);  // both sprites show the same frame
}

TEST_F(SpriteArrayTest, FrameSequenceStepsOnTheGeneratorClockAndPacesStepOnFrame) {
    const auto array = MakeArray(1, 100);  // clock at twice real time
    TextureSet sequence;
    // Null textures are enough here, since the test follows the frame index and not the pictures.
    sequence.textures = {nullptr, nullptr, nullptr};
    sequence.frameTimes = {0.25f, 0.5f, 0.25f};
    array->AssignTextures(sequence);
    array->Generator().stepOnFrame.StoredValue() = 1;
    auto& sprite = array->Sprites()[0];
    sprite.phase = 1.0f;
    sprite.lastEvent = 100.0f;  // no decisions: the bolt only fades
    struct Step {
        float time;
        std::size_t frame;
        bool written;
    };
    // Clock: 0.2, 0.4 (switch), 0.6, 0.8, 1.0 (switch at 0.5 past 0.4), 1.2 ...
    const Step steps[] = {{0.1f, 0, false}, {0.2f, 1, true}, {0.3f, 1, false}, {0.4f, 1, false}, {0.5f, 2, true}};
    // Frame 0 lasts 0.25, so clock 0.2 is too early and 0.4 switches. Frame 1 lasts 0.5 from that
    // switch, so 0.6 and 0.8 change nothing and 1.0 moves on to frame 2.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.time);
        const auto before = Vertices(*array);
        // Nudging the sprite before each update makes a rewrite visible: the vertex x differs
        // afterwards exactly when the vertices were written in this step.
        sprite.position.x += 1.0f;
        UpdateAt(*array, step.time);
        EXPECT_EQ(array->current, step.frame);
        const auto after = Vertices(*array);
        EXPECT_EQ(after[1].x != before[1].x, step.written);
    }

    array->Generator().speed.StoredValue() = 0;  // a frozen clock freezes the sequence
    for (float t = 0.6f; t < 3.0f; t += 0.1f) UpdateAt(*array, t);
    EXPECT_EQ(array->current, 2u);
}

TEST_F(SpriteArrayTest, StepOnFrameWithAStillImageNeverWritesVertices) {
    const auto array = MakeArray(2);
    array->Generator().stepOnFrame.StoredValue() = 1;
    for (float t = 0.1f; t < 3.0f; t += 0.1f) UpdateAt(*array, t);
    // The clock did advance, so the untouched vertices below are due to the missing frame switch
    // and not to a stopped generator.
    EXPECT_GT(array->Generator().clock.now, 2.0f);
    for (const auto& vertex : Vertices(*array)) {
        EXPECT_EQ(vertex.x, 0.0f);
        // Zero also rules out a written dark bolt: phase 0 clears only the alpha byte, and the
        // white of the bolt would remain in the other three.
        EXPECT_EQ(vertex.colour, 0u);
    }
}

TEST_F(SpriteArrayTest, RenderHandsTheArrayToTheLayerWithItsBlendAndOverlay) {
    const auto array = MakeArray(1);
    RecordingLayer layer;
    array->Render(context_, layer);
    ASSERT_EQ(layer.drawn.size(), 1u);
    // The layer received a SpriteMesh pointer, so the array is converted to that base before the
    // addresses are compared.
    EXPECT_EQ(layer.drawn[0], static_cast<SpriteMesh*>(array.get()));
    EXPECT_EQ(layer.drawn[0]->BlendMode(), 1);
    EXPECT_EQ(layer.drawn[0]->CurrentTexture(), nullptr);  // the image resolved to nothing
    EXPECT_EQ(layer.drawn[0]->OverlayTexture(), nullptr);

    array->outlineMode = 1;
    array->RenderOutline(context_, layer, 0);
    EXPECT_EQ(layer.outlineVertices, 4u);
    EXPECT_TRUE(layer.outlineHandles);
    EXPECT_FALSE(array->HitTest(10, 10));
}

TEST_F(SpriteArrayTest, WithoutADeviceNothingIsBuiltOrMoved) {
    // The device has to be cleared before MakeArray, because the array receives context_ in its
    // constructor.
    context_.device = nullptr;
    const auto array = MakeArray(5);
    EXPECT_EQ(array->vertexCount, 0u);
    // The sprite records are made without a device; only the mesh is missing. Its vertex count of
    // 0 differs from 4 x 5 = 20, the same kind of mismatch that stops the step when the count is
    // set to zero.
    EXPECT_EQ(array->Sprites().size(), 5u);
    UpdateAt(*array, 0.1f);
    EXPECT_EQ(array->Generator().clock.now, 0.0f);
}

}  // namespace
