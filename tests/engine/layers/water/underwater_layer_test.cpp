// The underwater layer: the generated ripple map, the drifting ripple coordinates, where the quad
// lies for each stretch setting, the camera that sees it whole, and the capture it takes every
// frame.

#include <gtest/gtest.h>

#include "layers/water/underwater_layer.h"
#include "layers/water/underwater_wobble.h"
#include "engine/layers/water/water_layer_fixture.h"
#include "scene/slide.h"

namespace {

using namespace water_test;
using underwater::RippleAt;

struct TexelCase {
    std::uint32_t row, column;
    int du, dv;
};
constexpr TexelCase kTexels[] = {{0, 0, 64, 0},     {256, 0, -64, 0},   {0, 256, -64, 0},  {128, 0, 0, 64},
                                 {384, 0, 0, -64},  {256, 256, 64, 0},  {511, 511, 63, -1}};

TEST(UnderwaterWobble, RippleMapBytesTurnOnceEvery512StepsOfRowPlusColumn) {
    for (const TexelCase& c : kTexels) {
        const auto texel = RippleAt(c.row, c.column);
        EXPECT_EQ(texel.du, c.du) << c.row << ", " << c.column;
        EXPECT_EQ(texel.dv, c.dv) << c.row << ", " << c.column;
    }
}

TEST(UnderwaterWobble, RippleCoordinatesDriftAQuarterPerUnitOfClock) {
    const auto at8 = underwater::RippleCoordinates(8.0f);
    const float expected[4][2] = {{0, 4}, {0, 2}, {1, 2}, {1, 4}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(at8[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(at8[i].y, expected[i][1]);
    }
}

TEST(UnderwaterWobble, TheCameraSeesTheWholeTargetInsideTheQuad) {
    const auto& camera = underwater::TheWobbleCamera();
    const auto toClip = camera.view * camera.projection;
    for (const float x : {-underwater::kQuadHalfSide, underwater::kQuadHalfSide}) {
        for (const float y : {-underwater::kQuadHalfSide, underwater::kQuadHalfSide}) {
            const auto clip = platform::math::TransformCoord({x, y, 0.0f}, toClip);
            EXPECT_GT(std::abs(clip.x), 1.0f);
            EXPECT_LT(std::abs(clip.x), 1.01f);
            EXPECT_GT(std::abs(clip.y), 1.0f);
            EXPECT_EQ(clip.x > 0, x > 0);
            EXPECT_EQ(clip.y > 0, y > 0) << "y points up";
        }
    }
}

class UnderwaterLayerTest : public WaterLayerTest {};

TEST_F(UnderwaterLayerTest, RippleMapIsMadeWithTheseBytesRowByRow) {
    const auto map = underwater::CreateRippleMap(*device_);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->LevelDesc(0)->format, platform::gfx::Format::V8U8);
    const auto locked = map->LockRect(0);
    ASSERT_TRUE(locked.has_value());
    for (const TexelCase& c : kTexels) {
        const std::uint8_t* texel = locked->bits + c.row * locked->pitch + c.column * 2;
        EXPECT_EQ(static_cast<std::int8_t>(texel[0]), c.du) << c.row << ", " << c.column;
        EXPECT_EQ(static_cast<std::int8_t>(texel[1]), c.dv) << c.row << ", " << c.column;
    }
    map->UnlockRect(0);
}

TEST_F(UnderwaterLayerTest, QuadCoversTheTargetWhenStretchedAndThePictureOtherwise) {
    UnderwaterLayer& layer = Load(std::make_shared<UnderwaterLayer>(), GradientPicture(64, 64));
    EXPECT_TRUE(layer.FitToPicture());
    EXPECT_TRUE(layer.Stretch()) << "the capture always holds the whole scene";
    const float stretched[4][2] = {{-54.7f, -54.7f}, {-54.7f, 54.7f}, {54.7f, -54.7f}, {54.7f, 54.7f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(layer.WobbleVertices()[i].x, stretched[i][0]) << i;
        EXPECT_FLOAT_EQ(layer.WobbleVertices()[i].y, stretched[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(layer.WobbleVertices()[0].v, 0.99f) << "the plane's bottom shows the scene's bottom";

    // A square picture fitted to 1600 x 1200 spans x 200..1400.
    layer.SetStretch(context_, false);
    EXPECT_TRUE(layer.Stretch());
    EXPECT_NEAR(layer.WobbleVertices()[0].x, -41.025f, 1e-4f);
    EXPECT_NEAR(layer.WobbleVertices()[3].x, 41.025f, 1e-4f);
    EXPECT_FLOAT_EQ(layer.WobbleVertices()[3].y, 54.7f);
    const auto buffer = BufferVertices(layer.WobbleQuad());
    ASSERT_EQ(buffer.size(), 4u);
    EXPECT_FLOAT_EQ(buffer[3].x, layer.WobbleVertices()[3].x) << "the buffer holds the quad";

    // Filled, it spans the width and y -200..1400, reaching past the top and bottom alike.
    layer.SetScaling(context_, PictureScaling::Fill);
    EXPECT_FLOAT_EQ(layer.WobbleVertices()[0].x, -54.7f);
    EXPECT_FLOAT_EQ(layer.WobbleVertices()[3].x, 54.7f);
    EXPECT_NEAR(layer.WobbleVertices()[1].y, 72.9333f, 1e-3f);
    EXPECT_NEAR(layer.WobbleVertices()[0].y, -72.9333f, 1e-3f);
}

TEST_F(UnderwaterLayerTest, EveryFrameGoesThroughTheCaptureAndTheRippleDrifts) {
    auto underwater = std::make_shared<UnderwaterLayer>();
    underwater->clock.speed.SetValue(100);  // twice as fast
    UnderwaterLayer& layer = Load(underwater, GradientPicture(64, 64));
    ASSERT_TRUE(layer.NeedsSceneCapture());
    UpdateAt(layer, 0.1f);
    UpdateAt(layer, 0.2f);
    EXPECT_FLOAT_EQ(layer.WobbleVertices()[1].rippleV, 0.1f);  // clock 0.4, a quarter of it
    EXPECT_FLOAT_EQ(layer.WobbleVertices()[0].rippleV, 2.1f);

    Slide& slide = *document_.slideShow->slides.front();
    ColourQuad fade;
    const auto before = device_->Stats().drawCalls;
    device_->BeginScene();
    slide.Render(context_, fade);
    EXPECT_FALSE(layer.Capturing()) << "the wobble pass ended the capture";
    device_->EndScene();
    EXPECT_EQ(device_->Stats().drawCalls, before + 2) << "the picture into the capture, then the wobble";
    EXPECT_EQ(device_->GetTexture(1), nullptr) << "the capture is not left on the device";
}

}  // namespace
