// The lake: where the horizon cuts the picture, the tint and the band, the mirror's size, the
// clock that turns the bump matrix, and the layer on the null device with its bump map.

#include <gtest/gtest.h>

#include <cmath>

#include "layers/water/lake_geometry.h"
#include "layers/water/lake_layer.h"
#include "engine/layers/water/water_layer_fixture.h"

namespace {

using namespace water_test;

// The water rectangle of a 1600 x 1200 picture for a stored horizon value.
std::optional<PictureRectangle> WaterFor(std::uint32_t horizonValue) {
    // The value goes through the layer's own property, so its conversion is tested together with
    // the geometry.
    LakeLayer layer;
    layer.horizon.SetValue(horizonValue);
    return lake::WaterRectangle(1600, 1200, lake::WaterFraction(layer.horizon.Result()));
}

TEST(LakeGeometry, HorizonCutsThePictureAndTheWaterMirrorsTheStripAboveIt) {
    struct Case {
        std::uint32_t horizon;
        float horizonY, horizonV, bottomV;
    };
    // The water takes (1 - horizon / 100) / 2 of the height. For 25 that is 0.375: the horizon
    // lies at 1200 * 0.625 = 750, and the bottom edge samples as far above the horizon as it lies
    // below it, 0.625 - 0.375 = 0.25.
    for (const Case& c : {Case{25, 750.0f, 0.625f, 0.25f}, Case{0, 600.0f, 0.5f, 0.0f}, Case{90, 1140.0f, 0.95f, 0.9f}}) {
        SCOPED_TRACE(c.horizon);
        const auto water = WaterFor(c.horizon);
        ASSERT_TRUE(water.has_value());
        const PictureRectangle& q = *water;
        // Corner order: bottom-left, horizon-left, bottom-right, horizon-right.
        EXPECT_FLOAT_EQ(q[0].y, 1200.0f);
        EXPECT_FLOAT_EQ(q[2].y, 1200.0f);
        EXPECT_FLOAT_EQ(q[1].y, c.horizonY);
        EXPECT_FLOAT_EQ(q[3].y, c.horizonY);
        EXPECT_FLOAT_EQ(q[0].x, 0.0f);
        EXPECT_FLOAT_EQ(q[3].x, 1600.0f);
        EXPECT_FLOAT_EQ(q[1].v, c.horizonV);
        // An absolute tolerance, since this value comes from a subtraction and can be 0, where a
        // relative comparison is too strict.
        EXPECT_NEAR(q[0].v, c.bottomV, 1e-6f);
        EXPECT_FLOAT_EQ(q[2].u, 1.0f);
    }
}

TEST(LakeGeometry, HorizonAtOneHundredOrBeyondLeavesNoWaterAndNoBand) {
    // 101 would make the water's share negative, and 4000000000 does not fit a signed 32-bit
    // integer; both must end as no water, just like 100.
    for (const std::uint32_t value : {100u, 101u, 4000000000u}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(WaterFor(value).has_value());
    }
    const PictureRectangle flat{};
    // Seven rows are asked for, but without water there is no horizon for a band to stand on.
    EXPECT_EQ(lake::BandHeight(flat, 1200, 7, 0.0f), 0);
}

TEST(LakeGeometry, TintThickensTowardsTheViewerWithinOneByte) {
    LakeLayer layer;
    const auto defaults = lake::TintAlphasFor(layer.tintOpacity.Result(), layer.tintFade.Result());
    EXPECT_EQ(defaults.bottom, 63);
    EXPECT_EQ(defaults.horizon, 26);
    // The horizon's alpha depends on the opacity too, so an opacity of 0 clears both ends whatever
    // the fade.
    layer.tintOpacity.SetValue(0);
    const auto clear = lake::TintAlphasFor(layer.tintOpacity.Result(), layer.tintFade.Result());
    EXPECT_EQ(clear.bottom, 0);
    EXPECT_EQ(clear.horizon, 0);
    // Beyond full opacity the byte stays full; a fade beyond 1 leaves the horizon clear.
    layer.tintOpacity.SetValue(200);
    layer.tintFade.SetValue(150);
    const auto strong = lake::TintAlphasFor(layer.tintOpacity.Result(), layer.tintFade.Result());
    // 255 is the most an alpha byte holds; a larger result would wrap round to a weaker tint if it
    // were not held.
    EXPECT_EQ(strong.bottom, 255);
    EXPECT_EQ(strong.horizon, 0);
}

TEST(LakeGeometry, BandIsBandHeightPicturePixelsAndNeverReachesAboveThePicture) {
    const auto water = WaterFor(25);
    ASSERT_TRUE(water.has_value());
    EXPECT_EQ(lake::BandHeight(*water, 1200, 7, 0.375f), 7);
    // Held at the 750 rows above the horizon, which puts the top of the band exactly at row 0.
    EXPECT_EQ(lake::BandHeight(*water, 1200, 4000000000u, 0.375f), 750);
}

TEST(LakeGeometry, MirrorSizeDoublesPerDetailStepAndStaysBounded) {
    struct Case {
        std::int32_t detail;
        std::uint32_t largest, size;
    };
    // The size is 128 << detail, held at the largest. Only the low five bits of the detail count:
    // 33 acts as 1 and gives 256, and -1 acts as 31. For 25 the shift gives 2^32, which 32 bits
    // would turn into 0, yet the result must be 4096. A largest of 0 still leaves 128.
    const Case cases[] = {{0, 4096, 128},   {1, 4096, 256},  {2, 4096, 512},  {33, 4096, 256}, {5, 4096, 4096},
                          {7, 4096, 4096},  {8, 4096, 4096}, {25, 4096, 4096}, {-1, 4096, 4096}, {3, 512, 512},
                          {0, 0, 128}};
    for (const Case& c : cases) {
        EXPECT_EQ(lake::MirrorSize(c.detail, c.largest), c.size) << "detail " << c.detail << ", largest " << c.largest;
    }
}

class LakeLayerTest : public WaterLayerTest {};

TEST_F(LakeLayerTest, ClockTurnsThePhaseByPoint075PerFrameAt60HzAndAStallCountsForAFifthOfASecond) {
    LakeLayer layer;
    float previous = 0.0f;
    for (int frame = 1; frame <= 60; ++frame) {
        // UpdateAt takes the time since the start, not the length of a frame; the clock works out
        // the step itself.
        UpdateAt(layer, static_cast<float>(frame) / 60.0f);
        const float phase = lake::RipplePhase(layer.clock.Now());
        // A sixtieth of a second at 4.5 radians a second is 0.075. The tolerance covers the
        // rounding of a difference between two growing floats.
        EXPECT_NEAR(phase - previous, 0.075f, 2e-5f) << "frame " << frame;
        previous = phase;
    }
    const float before = layer.clock.Now();
    // The time jumps from 1 to 6 seconds, and of those five seconds only 0.2 may reach the clock.
    UpdateAt(layer, 6.0f);
    EXPECT_FLOAT_EQ(layer.clock.Now() - before, 0.2f);

    // The matrix turns the displacement by the phase and scales it by 0.04. The clock has run 60
    // frames of a sixtieth of a second and the stall's fifth: 1.2 scaled seconds, at 4.5 radians
    // each a phase of 5.4.
    const BumpMatrix& m = layer.CurrentBumpMatrix();
    const float phase = 5.4f;
    EXPECT_NEAR(m.m00, std::cos(phase) * 0.04f, 1e-7f);
    // A rotation with one scale: equal values on the diagonal, opposite ones off it.
    EXPECT_FLOAT_EQ(m.m11, m.m00);
    EXPECT_NEAR(m.m10, std::sin(phase) * 0.04f, 1e-7f);
    EXPECT_FLOAT_EQ(m.m01, -m.m10);
}

TEST_F(LakeLayerTest, WaterGeometryMirrorAndBumpMapFromTheDocument) {
    auto lake = std::make_shared<LakeLayer>();
    // Detail 2 asks for a mirror of 128 << 2 = 512.
    lake->reflectionDetail.StoredValue() = 2;
    // The bump map is stored in the document under the layer's own id, which is how the layer
    // finds it.
    const Guid bumpId = lake->bumpMapId;
    LakeLayer& layer = Load(lake, GradientPicture(160, 120),
                            {{bumpId, BumpMapFile(8, 8, [](std::uint32_t, std::uint32_t) { return std::pair<std::int8_t, std::int8_t>{40, -40}; })}});
    ASSERT_NE(layer.MirrorTexture(), nullptr);
    EXPECT_EQ(layer.MirrorTexture()->LevelDesc(0)->width, 512u);
    ASSERT_NE(layer.BumpMap(), nullptr);
    // The format has two signed channels, as the displacements need: they go both ways, here 40
    // and -40.
    EXPECT_EQ(layer.BumpMap()->LevelDesc(0)->format, platform::gfx::Format::V8U8);

    // Two triangles over the water (horizon at y 75 of 120) with the bump map from 0.01 to 1.
    const auto surface = BufferVertices(layer.Surface());
    // Two separate triangles without an index buffer, so the corners they share appear twice.
    ASSERT_EQ(surface.size(), 6u);
    EXPECT_FLOAT_EQ(surface[0].y, 75.0f);  // horizon-left
    EXPECT_FLOAT_EQ(surface[0].bumpU, 0.01f);
    EXPECT_FLOAT_EQ(surface[0].bumpV, 0.01f);
    EXPECT_FLOAT_EQ(surface[1].y, 120.0f);  // bottom-left
    EXPECT_FLOAT_EQ(surface[1].bumpV, 1.0f);
    // The horizon samples at 75 / 120 = 0.625 and the bottom at 0.625 - 0.375 = 0.25, so the strip
    // appears upside down.
    EXPECT_FLOAT_EQ(surface[1].v, 0.25f);
    EXPECT_FLOAT_EQ(surface[5].x, 160.0f);  // horizon-right
    EXPECT_FLOAT_EQ(surface[5].v, 0.625f);

    // The tint in vertex order bottom-left, horizon-left, bottom-right, horizon-right; the band's
    // foot on the horizon, its top seven pixels above.
    const auto tint = BufferVertices(layer.TintQuad());
    ASSERT_EQ(tint.size(), 4u);
    // The top byte is the alpha: 0x3F = 63 at the bottom and 0x1A = 26 at the horizon, the default
    // tint alphas, over one colour.
    EXPECT_EQ(tint[0].colour, 0x3F008040u);
    EXPECT_EQ(tint[1].colour, 0x1A008040u);
    const auto band = BufferVertices(layer.BandQuad());
    ASSERT_EQ(band.size(), 4u);
    // 75 - 7 = 68.
    EXPECT_FLOAT_EQ(band[0].y, 68.0f);
    EXPECT_EQ(band[0].colour, 0x00008040u);
    EXPECT_FLOAT_EQ(band[1].y, 75.0f);
    // The band's foot has the alpha the tint has at the horizon, so the two quads meet without a
    // step, and the band fades to clear at its top.
    EXPECT_EQ(band[1].colour, 0x1A008040u);
}

TEST_F(LakeLayerTest, ZeroTintOpacityLeavesBothQuadsClearAndAMissingBumpMapGivesNone) {
    auto lake = std::make_shared<LakeLayer>();
    lake->tintOpacity.SetValue(0);
    LakeLayer& layer = Load(lake, GradientPicture(64, 48));
    // No bump file was put in the document, so the lookup finds nothing and the layer loads
    // without one.
    EXPECT_EQ(layer.BumpMap(), nullptr);
    for (const auto* quad : {&layer.TintQuad(), &layer.BandQuad()}) {
        // Only the alpha byte is compared; the colour below it may stay.
        for (const OutlineVertex& vertex : BufferVertices(*quad)) EXPECT_EQ(vertex.colour >> 24, 0u);
    }
}

TEST_F(LakeLayerTest, ChangingThePictureRebuildsTheMirrorAndTheWater) {
    LakeLayer& layer = Load(std::make_shared<LakeLayer>(), GradientPicture(64, 48));
    // There has to be water first, or its absence after the change would prove nothing.
    ASSERT_TRUE(layer.Water().has_value());
    layer.imageLink.name = u"nowhere.png";
    layer.imageLink.Notify(nullptr);
    // The old mirror must go with the old picture, or the water would keep showing it.
    EXPECT_EQ(layer.MirrorTexture(), nullptr);
    EXPECT_FALSE(layer.Water().has_value());
    const auto before = device_->Stats().drawCalls;
    device_->BeginScene();
    // Drawing has to cope with having neither picture nor mirror.
    layer.DrawPicture(context_);
    device_->EndScene();
    EXPECT_EQ(device_->Stats().drawCalls, before) << "no picture, no water";
}

TEST_F(LakeLayerTest, ValuesFarOutOfRangeStillPlayWithBoundedResources) {
    auto lake = std::make_shared<LakeLayer>();
    lake->reflectionDetail.StoredValue() = 30;
    lake->bandHeight.StoredValue() = 4000000000u;
    lake->tintOpacity.SetValue(4000000000u);
    lake->bumpTiling.SetValue(4000000000u);
    lake->clock.speed.SetValue(4000000000u);
    LakeLayer& layer = Load(lake, GradientPicture(64, 48));
    ASSERT_NE(layer.MirrorTexture(), nullptr);
    EXPECT_EQ(layer.MirrorTexture()->LevelDesc(0)->width, 4096u);  // 128 << 30 held at the largest mirror
    // The band height is held to the rows above the horizon, so no vertex gets a negative y.
    for (const OutlineVertex& vertex : BufferVertices(layer.BandQuad())) EXPECT_GE(vertex.y, 0.0f);
    UpdateAt(layer, 10.0f);
    // A huge speed makes the phase huge. It must still be finite, since the cosine of infinity is
    // not a number and would spoil the whole matrix.
    EXPECT_TRUE(std::isfinite(layer.CurrentBumpMatrix().m00));
    device_->BeginScene();
    // Nothing is counted here; the draw only has to complete with these values.
    layer.DrawPicture(context_);
    device_->EndScene();
}

}  // namespace
