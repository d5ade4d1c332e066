// Falling copies of a mesh: where a copy starts and how it turns, the step on the shared time,
// travel, sway decisions and wrap-around at the edges, the scale from the mesh's radius, and the
// array drawing its copies two-sided.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "document/resource_resolver.h"
#include "engine/generators/generator_fixture.h"
#include "generators/objects3d/falling_mesh_array.h"
#include "generators/objects3d/object_math.h"
#include "platform/crt/crt_rand.h"
#include "render/layer_drawing.h"

namespace {

using namespace generator_test;
using namespace platform::math;

// A text X file of one flat square of half side `half` about the origin (radius half x sqrt 2).
std::vector<std::uint8_t> SquareX(float half) {
    const std::string h = std::to_string(half);
    const std::string text = "xof 0303txt 0032\nMesh {\n4;\n-" + h + ";-" + h + ";0.0;,\n" + h + ";-" + h +
                             ";0.0;,\n" + h + ";" + h + ";0.0;,\n-" + h + ";" + h +
                             ";0.0;;\n2;\n3;0,1,2;,\n3;0,2,3;;\n}\n";
    return {text.begin(), text.end()};
}

class FallingMeshTest : public GeneratorTest {
protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        resources_ = std::make_unique<ResourceResolver>(record_, device_.get());
        context_.resources = resources_.get();
    }
    void TearDown() override { context_.resources = nullptr; }

    // Copies of a square of half side `half`, falling straight down unless told otherwise.
    FallingMeshGenerator Leaves(std::uint32_t copies, float half = 2.0f) {
        FallingMeshGenerator leaves;
        leaves.copies.StoredValue() = copies;
        leaves.meshFile.path = u"leaf.x";
        leaves.meshFile.content = MakeByteBlock(SquareX(half));
        leaves.fallSettings.fallSize.StoredValue() = 40;
        leaves.fallSettings.direction.SetAngle(270);
        return leaves;
    }

    std::unique_ptr<FallingMeshArray> Array(const FallingMeshGenerator& leaves) {
        return std::make_unique<FallingMeshArray>(leaves.CloneAs<FallingMeshGenerator>(), context_);
    }

    static LeafFallAnimator& Copy(FallingMeshArray& array, std::size_t i = 0) {
        return static_cast<LeafFallAnimator&>(*array.children[i]->animator);
    }

    ResourceRecord record_;
    std::unique_ptr<ResourceResolver> resources_;
};

// Draws in order: x, y, the sway, the speed factor, then sign and size of each tumbling turn and
// still-or-not, sign and size of each swinging turn.
TEST_F(FallingMeshTest, NewCopyDrawsItsPlaceSwaySpeedAndTurnsInOrder) {
    auto array = Array(Leaves(1));
    const auto& copy = Copy(*array);
    const auto span = [](float a, float b, int n) { return a + (b - a) * static_cast<float>(kDraws[n]) / 32767.0f; };
    EXPECT_FLOAT_EQ(copy.x, span(0.0f, 1600.0f, 0));
    EXPECT_FLOAT_EQ(copy.y, span(0.0f, 1200.0f, 1));
    EXPECT_FLOAT_EQ(copy.drift, static_cast<float>(Unit(2) * 2.0) - 1.0f);
    EXPECT_FLOAT_EQ(copy.speedFactor, static_cast<float>(Unit(3) * 0.06) + 0.07f);
    const float tumble = (kDraws[4] % 2 ? -1.0f : 1.0f) * (static_cast<float>(Unit(5) * 3.0) + 7.0f);
    EXPECT_FLOAT_EQ(copy.turns[0].rate, tumble);
    EXPECT_FLOAT_EQ(copy.turns[0].angle, tumble);
    // Draws 10 and 11 are the first swinging turn's still-or-not and sign.
    const float swing = (kDraws[10] % 2 ? 1.0f : 0.0f) * (kDraws[11] % 2 ? -1.0f : 1.0f);
    EXPECT_EQ(copy.turns[3].rate == 0.0f, swing == 0.0f);
    for (const auto& turn : copy.turns) {
        EXPECT_EQ(turn.rate, turn.angle);
        EXPECT_LE(std::fabs(turn.rate), 10.0f);
    }
}

// The first step after creation, at a shared time of 5 s, counts 0.2 s.
TEST_F(FallingMeshTest, FirstStepIsClamped) {
    auto array = Array(Leaves(1));
    auto& copy = Copy(*array);
    const float y = copy.y;
    UpdateAt(*array, 5.0f);
    EXPECT_FLOAT_EQ(copy.dt, 0.2f);
    EXPECT_NEAR(copy.y - y, 50.0f * copy.speedFactor * 0.2f * 50.0f, 1e-2f);
    UpdateAt(*array, 4.9f);  // time running back still steps forwards
    EXPECT_NEAR(copy.dt, 0.1f, 1e-5f);
}

// Angle 270 is straight down; a copy more than half its size below the bottom re-enters at the
// top at a random x, without moving in that frame.
TEST_F(FallingMeshTest, CopyFallsStraightDownAndWrapsToTheTop) {
    auto array = Array(Leaves(1));
    auto& copy = Copy(*array);
    const float x = copy.x;
    const float y = copy.y;
    UpdateAt(*array, 0.1f);
    EXPECT_NEAR(copy.x, x, 1e-3f);
    EXPECT_GT(copy.y, y);

    copy.y = 1220.5f;  // more than the margin of 20 below the bottom
    crt::srand(7);
    const float expectedX = 1600.0f * static_cast<float>(crt::rand()) / 32767.0f;
    crt::srand(7);
    UpdateAt(*array, 0.2f);
    EXPECT_EQ(copy.y, -20.0f);
    EXPECT_FLOAT_EQ(copy.x, expectedX);
    UpdateAt(*array, 0.3f);
    EXPECT_GT(copy.y, -20.0f);
}

// Restarts the random sequence at `seed` and gives its first two draws.
std::array<int, 2> FirstDraws(std::uint32_t seed) {
    crt::srand(seed);
    const std::array<int, 2> draws{crt::rand(), crt::rand()};
    crt::srand(seed);
    return draws;
}

// Without travel speed the copies stay where they are and never reconsider their sway, but they
// still tumble.
TEST_F(FallingMeshTest, NoTravelSpeedKeepsCopiesInPlaceButTumbling) {
    auto leaves = Leaves(1);
    leaves.fallSettings.travelSpeed.StoredValue() = 0;
    leaves.fallSettings.swayChangeRate.StoredValue() = 100;
    auto array = Array(leaves);
    auto& copy = Copy(*array);
    const float x = copy.x, y = copy.y, drift = copy.drift, tumble = copy.turns[0].angle;
    const int next = FirstDraws(99)[0];
    for (int frame = 1; frame <= 50; ++frame) UpdateAt(*array, 0.1f * static_cast<float>(frame));
    EXPECT_EQ(copy.x, x);
    EXPECT_EQ(copy.y, y);
    EXPECT_EQ(copy.drift, drift);
    EXPECT_NE(copy.turns[0].angle, tumble);
    EXPECT_EQ(crt::rand(), next) << "a sway decision was drawn";
}

// At travel speed 50 and change rate 10 a decision falls due 2 s after the last one; it draws
// once, and changes the sway (with a second draw) only when that draw is odd.
TEST_F(FallingMeshTest, SwayIsReconsideredWhenDue) {
    auto leaves = Leaves(1);
    leaves.fallSettings.swayChangeRate.StoredValue() = 10;
    for (const bool odd : {true, false}) {
        SCOPED_TRACE(odd ? "odd" : "even");
        auto array = Array(leaves);
        auto& copy = Copy(*array);
        UpdateAt(*array, 2.0f);
        EXPECT_EQ(copy.lastDriftChange, 0.0f) << "due only after more than 2 s";
        std::uint32_t seed = 1;
        while ((FirstDraws(seed)[0] % 2 != 0) != odd) ++seed;
        const auto draws = FirstDraws(seed);
        const float before = copy.drift;
        UpdateAt(*array, 2.1f);
        EXPECT_EQ(copy.lastDriftChange, 2.1f);
        if (odd) {
            EXPECT_FLOAT_EQ(copy.drift, static_cast<float>(draws[1] / 32767.0 * 2.0) - 1.0f);
        } else {
            EXPECT_EQ(copy.drift, before);
            EXPECT_EQ(crt::rand(), draws[1]);
        }
    }
}

TEST_F(FallingMeshTest, NoSwayChangeRateKeepsTheFirstSwayForEver) {
    auto leaves = Leaves(3);
    leaves.fallSettings.travelSpeed.StoredValue() = 1000;
    auto array = Array(leaves);
    std::vector<float> drifts;
    for (std::size_t i = 0; i < 3; ++i) drifts.push_back(Copy(*array, i).drift);
    for (int frame = 1; frame <= 600; ++frame) UpdateAt(*array, 0.1f * static_cast<float>(frame));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Copy(*array, i).drift, drifts[i]);
}

TEST_F(FallingMeshTest, ScaleBringsTheMeshToTheSetSizeOnItsArm) {
    EXPECT_EQ(LeafFallAnimator::ScaleFor(40, 2.0f), 10.0f);
    EXPECT_EQ(LeafFallAnimator::ScaleFor(40, 0.0f), 0.0f);
    EXPECT_EQ(LeafFallAnimator::ScaleFor(40, std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(LeafFallAnimator::ScaleFor(40, std::nanf("")), 0.0f);
    EXPECT_EQ(LeafFallAnimator::ScaleFor(0xFFFFFFFFu, 1e-40f), 0.0f);

    // A square of half side sqrt 2 has radius 2: scaled by 10, its corners reach 20 pixels out.
    auto array = Array(Leaves(1, std::sqrt(2.0f)));
    ASSERT_NEAR(array->boundingRadius, 2.0f, 1e-5f);
    auto& copy = Copy(*array);
    copy.turns = {};
    UpdateAt(*array, 0.1f);
    const Vector3 corner = TransformCoord({std::sqrt(2.0f), std::sqrt(2.0f), 0.0f}, array->children[0]->matrix);
    EXPECT_NEAR(corner.x - copy.x, 10.0f * std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(corner.y - copy.y, 10.0f * std::sqrt(2.0f), 1e-3f);

    // The copy hangs on an arm of 50 pixels along z: a quarter swing about y brings it beside its
    // point.
    copy.turns[3].angle = 90.0f;
    UpdateAt(*array, 0.2f);
    const Vector3 centre = TransformCoord({0.0f, 0.0f, 0.0f}, array->children[0]->matrix);
    EXPECT_NEAR(centre.x - copy.x, 50.0f, 1e-3f);
    EXPECT_NEAR(centre.y - copy.y, 0.0f, 1e-3f);
}

// A mesh without extent is a point: its copies still move, but nothing in their matrices is
// infinite or undefined.
TEST_F(FallingMeshTest, MeshOfRadiusZeroKeepsMatricesFinite) {
    auto array = Array(Leaves(2, 0.0f));
    EXPECT_EQ(array->boundingRadius, 0.0f);
    for (int frame = 1; frame <= 5; ++frame) UpdateAt(*array, 0.1f * static_cast<float>(frame));
    for (const auto& copy : array->children) {
        for (const auto& row : copy->matrix.m) {
            for (float value : row) EXPECT_TRUE(std::isfinite(value));
        }
    }
}

// A layer that records the meshes handed to its two-sided service.
class TwoSidedRecordingLayer final : public LayerDrawing {
public:
    void DrawSelectionMarkers(FrameContext&, SimpleMesh<OutlineVertex>&, bool, bool) override {}
    void DrawEffectQuad(FrameContext&, SimpleMesh<PictureVertex>&, platform::effect::Effect&) override {}
    void DrawMeshInstances(FrameContext&, InstancedMesh&) override {}
    void DrawSpriteArray(FrameContext&, SpriteMesh&) override {}
    void DrawTwoSidedInstances(FrameContext&, InstancedMesh& mesh) override { drawn.push_back(&mesh); }
    platform::gfx::TexturePtr& SceneTextureSlot() override { return scene; }
    PictureQuad& GetPictureQuad() override { return quad; }
    std::uint32_t PictureWidth() const override { return kPictureWidth; }
    std::uint32_t PictureHeight() const override { return kPictureHeight; }

    std::vector<InstancedMesh*> drawn;
    platform::gfx::TexturePtr scene;
    PictureQuad quad;
};

TEST_F(FallingMeshTest, ArrayDrawsItsCopiesTwoSidedAndNoCopiesDrawNothing) {
    TwoSidedRecordingLayer layer;
    auto array = Array(Leaves(3));
    array->Render(context_, layer);
    ASSERT_EQ(layer.drawn.size(), 1u);
    EXPECT_EQ(layer.drawn[0]->Instances().size(), 3u);
    EXPECT_EQ(layer.drawn[0]->indexedPrimitiveCount, 2u);

    auto none = Array(Leaves(0));
    EXPECT_TRUE(none->Instances().empty());
}

// Two arrays whose embedded meshes differ each draw their own, though neither carries a number.
TEST_F(FallingMeshTest, ArraysWithDifferentEmbeddedMeshesEachDrawTheirOwn) {
    auto small = Array(Leaves(1, 1.0f));
    auto large = Array(Leaves(1, 3.0f));
    auto again = Array(Leaves(1, 1.0f));
    EXPECT_NEAR(small->boundingRadius, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(large->boundingRadius, 3.0f * std::sqrt(2.0f), 1e-5f);
    EXPECT_NE(small->vertexBuffer, large->vertexBuffer);
    EXPECT_EQ(small->vertexBuffer, again->vertexBuffer) << "the same bytes load once";
}

}  // namespace
