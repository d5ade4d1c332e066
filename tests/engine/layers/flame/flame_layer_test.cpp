// The flame layer on the null device (the flame's place over the picture, its clock, the heat
// shimmer's parameters, and what the layer draws with the shimmer on, off or unavailable), and
// drawn headless by `lumoraplay render`: where the flame burns, and that it wavers.

#include <gtest/gtest.h>

#include "layers/flame/flame_layer.h"
#include "engine/layers/layer_fixture.h"
#include "support/render_command_run.h"

namespace {

using namespace platform::gfx;
using namespace layer_test;

constexpr std::uint32_t kEmbers = 0x402010;

class FlameLayerTest : public layer_test::LayerTest {
protected:
    // The flame quad's corners as written.
    std::vector<PictureVertex> FlameCorners(FlameLayer& layer) {
        const auto vertices = layer.flame.LockVertices();
        std::vector<PictureVertex> corners(vertices.begin(), vertices.end());
        layer.flame.UnlockVertices();
        return corners;
    }
};

// Observes a parameter and counts what it is told.
struct ChangeCounter final : ParamObserver {
    int changes = 0;
    void OnParamChanged(ParamObserver*) override { ++changes; }
};

TEST_F(FlameLayerTest, FlameCoversTheLowerPartLoweredByLift) {
    struct Case {
        std::uint32_t lift;
        float top, bottom;
    };
    for (const Case& c : {Case{0, 280.0f, 800.0f}, Case{20, 360.0f, 880.0f}}) {
        SCOPED_TRACE(c.lift);
        auto layer = std::make_shared<FlameLayer>();
        layer->flameLift.StoredValue() = c.lift;
        FlameLayer& flame = Play(layer, Uniform(1000, 800, kEmbers));
        const auto corners = FlameCorners(flame);
        ASSERT_EQ(corners.size(), 4u);
        const float expected[4][4] = {
            {0, c.top, 0, 0}, {1000, c.top, 1, 0}, {0, c.bottom, 0, 0.95f}, {1000, c.bottom, 1, 0.95f}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners[i].x, expected[i][0], 1e-3f) << i;
            EXPECT_NEAR(corners[i].y, expected[i][1], 1e-3f) << i;
            EXPECT_FLOAT_EQ(corners[i].u, expected[i][2]) << i;
            EXPECT_FLOAT_EQ(corners[i].v, expected[i][3]) << i;
        }
    }
}

// Speed value 100 runs the flame at twice real time; a stalled frame counts as 0.2 s, a step back
// in time is taken as it is. The program's phase register follows.
TEST_F(FlameLayerTest, FlamePhaseStepsAreClampedForwardOnly) {
    auto layer = std::make_shared<FlameLayer>();
    layer->flameSpeed.SetValue(100);
    FlameLayer& flame = Play(layer, Uniform(1000, 800, kEmbers));
    Frame(1.0f);
    const float before = flame.FlamePhase();
    const float scrolledBefore = flame.distortion.offset;
    Frame(6.0f);
    EXPECT_FLOAT_EQ(flame.FlamePhase() - before, 0.4f);
    EXPECT_FLOAT_EQ(flame.distortion.offset - scrolledBefore, 0.2f * 0.05f);
    Frame(5.5f);
    EXPECT_FLOAT_EQ(flame.FlamePhase() - before, 0.4f - 1.0f);

    const auto& program = dynamic_cast<const NullProgram&>(*flame.FlameProgram());
    EXPECT_EQ(program.Uniform("vsConstants[24]"), (std::vector<float>{flame.FlamePhase(), 0.0f, 0.0f, 0.0f}));
}

TEST_F(FlameLayerTest, DefaultShimmerParameters) {
    FlameLayer& flame = Play(std::make_shared<FlameLayer>(), Uniform(1000, 800, kEmbers));
    ASSERT_NE(flame.distortion.effect, nullptr) << "effect 63 of the shared library";
    Frame(0.5f);
    const HeatDistortion::Constants constants = flame.distortion.CurrentConstants();
    EXPECT_NEAR(constants.strength, 0.0025f, 1e-7f);
    EXPECT_NEAR(constants.bumpScale[0], 0.208f, 1e-6f);
    EXPECT_NEAR(constants.bumpScale[1], 0.208f * 800.0f / 1000.0f, 1e-6f);
    EXPECT_FLOAT_EQ(constants.offset[0], -constants.offset[1]);
    EXPECT_FLOAT_EQ(flame.distortion.scrollSpeed.Result(), 0.05f);
}

// With the shimmer the picture and the flame go into the capture and one effect pass puts the
// captured scene on the target; without it (0, or any value but 1) they go straight there.
TEST_F(FlameLayerTest, ShimmerRedrawsTheCaptureOnlyWhenOn) {
    for (const std::int32_t on : {1, 0, 2}) {
        SCOPED_TRACE(on);
        auto layer = std::make_shared<FlameLayer>();
        layer->distortionOn.StoredValue() = on;
        FlameLayer& flame = Play(layer, Uniform(1000, 800, kEmbers));
        EXPECT_EQ(flame.NeedsSceneCapture(), on == 1);
        const auto draws = Frame(1.0f);
        ASSERT_EQ(draws.size(), on == 1 ? 3u : 2u);
        const GfxSurface* backBuffer = device_->GetBackBuffer().get();
        EXPECT_EQ(draws[0].target == backBuffer, on != 1) << "the picture";
        EXPECT_NE(draws[1].program, nullptr) << "the flame through its program";
        EXPECT_NE(draws[1].textures[1], nullptr) << "the noise";
        if (on != 1) continue;
        EXPECT_EQ(draws[2].target, backBuffer) << "the shimmer";
        EXPECT_NE(draws[2].program, nullptr);
        EXPECT_NE(draws[2].textures[0], nullptr) << "the captured scene";
        EXPECT_NE(draws[2].textures[1], nullptr) << "the bump map";
    }
}

// In fit mode the bars follow the shimmer; without it only the bars are drawn.
TEST_F(FlameLayerTest, WithoutShimmerDrawBarsDrawsOnlyTheBars) {
    auto layer = std::make_shared<FlameLayer>();
    layer->distortionOn.StoredValue() = 0;
    FlameLayer& flame = Play(layer, Uniform(1000, 800, kEmbers));
    flame.SetStretch(context_, false);
    device_->BeginScene();
    flame.DrawBars(context_);
    device_->EndScene();
    ASSERT_EQ(Device().Draws().size(), 4u);
    for (const auto& draw : Device().Draws()) EXPECT_EQ(draw.fvf, ScreenColourVertex::kFvf);
}

TEST_F(FlameLayerTest, MissingEffectSwitchesTheShimmerOffAndTellsItsObservers) {
    auto layer = std::make_shared<FlameLayer>();
    layer->distortion.effectLink.stamp = 999;  // a number the library does not have
    FlameLayer& flame = Load(layer, Uniform(1000, 800, kEmbers));
    ChangeCounter counter;
    flame.distortionOn.AddObserver(&counter);
    Start();
    EXPECT_EQ(flame.distortionOn.Value(), 0);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_FALSE(flame.NeedsSceneCapture());
    EXPECT_EQ(Frame(1.0f).size(), 2u);
    flame.distortionOn.RemoveObserver(&counter);
}

// A missing band draws no flame (rather than a blank quad); missing noise draws the band still.
TEST_F(FlameLayerTest, MissingPicturesLeaveTheFlameOutOrStill) {
    auto noBand = std::make_shared<FlameLayer>();
    noBand->distortionOn.StoredValue() = 0;
    noBand->flame.flameLink.stamp = 999;
    Play(noBand, Uniform(1000, 800, kEmbers));
    EXPECT_EQ(Frame(1.0f).size(), 1u);

    auto noNoise = std::make_shared<FlameLayer>();
    noNoise->distortionOn.StoredValue() = 0;
    noNoise->flame.noiseLink.stamp = 999;
    Play(noNoise, Uniform(1000, 800, kEmbers));
    const auto draws = Frame(1.0f);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].program, nullptr);
    EXPECT_NE(draws[1].textures[0], nullptr);
}

// The picture is a dim brown; the flame is bright where it burns. Its quad spans the lower 65 %
// of the picture (rows 84 on), and the noise makes it waver from one frame to the next.
TEST(FlameRender, FlameBurnsOnlyInTheLowerPartAndWavers) {
    const Rgb picture{0x30, 0x20, 0x18};
    const auto frames = RenderDocument(
        LayerDocumentBytes(std::make_shared<FlameLayer>(), Uniform(kRenderWidth, kRenderHeight, 0x302018)),
        {.width = kRenderWidth, .height = kRenderHeight, .at = 1.0, .frames = 2});
    ASSERT_EQ(frames.size(), 2u);
    const std::uint32_t flameTop = 84;
    int aboveFlame = 0, burning = 0, changed = 0;
    for (std::uint32_t y = 0; y < kRenderHeight; ++y) {
        for (std::uint32_t x = 0; x < kRenderWidth; ++x) {
            const Rgb pixel = At(frames[0], x, y);
            const bool bright = pixel.r > picture.r + 60;
            if (y < flameTop - 2) aboveFlame += Difference(pixel, picture) > 12;
            if (y >= flameTop) burning += bright;
            if (y >= flameTop) changed += Difference(pixel, At(frames[1], x, y)) > 24;
        }
    }
    const int lowerArea = static_cast<int>(kRenderWidth * (kRenderHeight - flameTop));
    EXPECT_EQ(aboveFlame, 0) << "the upper part shows the picture, shimmering but uniform";
    EXPECT_GT(burning, lowerArea / 10) << "flame pixels in the lower part";
    EXPECT_GT(changed, lowerArea / 200) << "the flame moves between frames";
}

}  // namespace
