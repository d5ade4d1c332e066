// The glass-ball layer on the null device (the camera terms its size and zoom give, the shared
// motion and its two readings, pictures that are tall or missing, and the passes of a frame), and
// drawn headless by `lumoraplay render`: a circle of the scene before its background.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "layers/glass_ball/ball_square_pieces.h"
#include "layers/glass_ball/glass_ball_layer.h"
#include "layers/glass_ball/glass_ball_textures.h"
#include "engine/layers/layer_fixture.h"
#include "support/render_command_run.h"

namespace {

using namespace platform::gfx;
using namespace layer_test;

constexpr std::uint32_t kOrange = 0xFF8000;

TEST(GlassBallTerms, SizeAndZoomGiveEyeDistanceScaleAndSway) {
    struct Case {
        std::uint32_t size, zoom;
        float eye, scale, sway;
    };
    const Case cases[] = {
        {100, 0, -600.0f, 1.5645f, 0.125f},
        {0, 0, -2400.0f, 0.40425f, 0.125f},
        {200, 0, -342.857f, 2.72475f, 0.125f},
        {100, 200, -600.0f, 3.129f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", zoom " + std::to_string(c.zoom));
        BallGeometry geometry;  // content fractions 1
        ComputeBallTerms(geometry, c.size, c.zoom);
        EXPECT_NEAR(geometry.eyeDistance, c.eye, 1e-3f);
        EXPECT_NEAR(geometry.ballScale, c.scale, 1e-4f);
        EXPECT_NEAR(geometry.swayAmplitude, c.sway, 1e-6f);
    }
}

// Speed 1: the accumulator grows by 1/16 a second; the sway is a triangle wave of period 32 s,
// starting at one side. The first time seen only starts the clock.
TEST(GlassBallMotion, SwayTakesThirtyTwoSecondsAtSpeedOne) {
    BallMotion motion;
    motion.Advance(10.0f, 1.0f);
    EXPECT_EQ(motion.Accumulator(), 0.0f);
    const float expected[][2] = {{0.0f, 1.0f}, {8.0f, 0.0f}, {16.0f, -1.0f}, {24.0f, 0.0f}, {32.0f, 1.0f}};
    for (const auto& [seconds, sway] : expected) {
        motion.Advance(10.0f + seconds, 1.0f);
        EXPECT_FLOAT_EQ(motion.Accumulator(), seconds / 16.0f);
        EXPECT_NEAR(motion.Sway(), sway, 1e-5f) << seconds;
    }
    EXPECT_NEAR(motion.RollFraction(false), 0.0f, 1e-6f);
    motion.Advance(10.0f + 40.0f, 1.0f);  // acc 2.5
    EXPECT_NEAR(motion.RollFraction(false), 0.25f, 1e-6f);
    EXPECT_NEAR(motion.RollFraction(true), 0.75f, 1e-6f);
}

// A picture taller than wide, and a missing one, scroll as if square (the width's quotient by the
// height counts as 1): the camera stays finite, and the position moves the scene by the same
// amount as for a square picture; a picture twice as wide moves it half as far.
TEST(GlassBallCamera, TallAndMissingPicturesGiveAFiniteCamera) {
    struct Case {
        std::uint32_t width, height;
        float u0;  // sway amplitude x sway - 1.5 x x0 / (1600 q)
    };
    for (const Case& c : {Case{600, 1200, 0.0875f}, Case{0, 0, 0.0875f}, Case{1600, 1200, 0.0875f},
                          Case{2400, 1000, 0.10625f}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        BallCameraInput input;
        ComputeBallTerms(input.geometry, 100, 0);
        input.positionX = 40;
        input.sway = 1.0f;
        input.target = {1600, 1200};
        input.backBuffer = {1600, 1200};
        input.pictureWidth = c.width;
        input.pictureHeight = c.height;
        for (const bool ballPass : {true, false}) {
            const BallCamera camera = ComputeBallCamera(input, ballPass);
            for (const auto* matrix : {&camera.world, &camera.view, &camera.projection, &camera.texture}) {
                for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(matrix->Data()[i])) << ballPass << " " << i;
            }
        }
        EXPECT_NEAR(ComputeBallCamera(input, true).texture.m[3][0], c.u0 + 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(ComputeBallCamera(input, false).texture.m[3][0], 0.5f);
    }
}

class GlassBallLayerTest : public layer_test::LayerTest {};

TEST_F(GlassBallLayerTest, StillBallLeavesTheSharedMotionAlone) {
    auto moving = std::make_shared<GlassBallLayer>();
    auto still = std::make_shared<GlassBallLayer>();
    still->ballMotion.StoredValue() = 0;
    GlassBallLayer& layer = Play(still, Uniform(64, 48, kOrange));
    ASSERT_EQ(&layer.Motion(), &moving->Motion()) << "one motion for every glass-ball layer";
    Frame(1.0f);
    Frame(9.0f);
    EXPECT_EQ(layer.Motion().Accumulator(), 0.0f);
    EXPECT_EQ(layer.BallSway(), 0.0f);
}

// The ball always captures its picture stretched over the capture, whatever the background does:
// the picture layer's Resize runs again with stretch on.
TEST_F(GlassBallLayerTest, PictureFillsTheCaptureWhileStretchOnlyMovesTheBackground) {
    GlassBallLayer& layer = Play(std::make_shared<GlassBallLayer>(), Uniform(800, 800, kOrange));
    for (const bool on : {true, false}) {
        layer.SetStretch(context_, on);
        EXPECT_TRUE(layer.Stretch());
        EXPECT_FLOAT_EQ(context_.camera.pictureMatrix.m[0][0], 400.0f / 800.0f);
        EXPECT_FLOAT_EQ(context_.camera.pictureMatrix.m[1][1], 300.0f / 800.0f);
    }
}

// The frame: the picture into the capture; the background around the ball's square (the square
// reaches from top to bottom here, so a strip each side), the ball's disc (the refraction map
// turning stage 1's camera-space coordinates over the captured scene, with the highlight and the
// reflection composed once on stage 2) and the mask's frame (stage 1 the background) on the
// target. The rolling modes first copy the captured scene twice into the other capture texture.
TEST_F(GlassBallLayerTest, FramePassesInOrder) {
    for (const std::int32_t motion : {3, 1}) {
        SCOPED_TRACE(motion);
        auto ball = std::make_shared<GlassBallLayer>();
        ball->ballMotion.StoredValue() = motion;
        Play(ball, Uniform(64, 48, kOrange));
        Frame(1.0f);
        const auto draws = Frame(2.0f);
        const std::size_t copies = motion == 1 ? 2 : 0;
        ASSERT_EQ(draws.size(), 6u + copies);
        const GfxSurface* backBuffer = device_->GetBackBuffer().get();
        for (std::size_t i = 0; i <= copies; ++i) EXPECT_NE(draws[i].target, backBuffer) << "into the capture " << i;
        for (const std::size_t part : {copies + 1, copies + 2}) {
            const DrawRecord& background = draws[part];
            EXPECT_EQ(background.target, backBuffer);
            EXPECT_EQ(background.Render(RenderState::ScissorTestEnable), 1u);
            EXPECT_TRUE(background.scissor.right < 200 || background.scissor.left > 200) << "not under the ball";
            EXPECT_EQ(background.scissor.bottom - background.scissor.top, 300);
        }
        const auto& ballPass = draws[copies + 3];
        const auto& mask = draws[copies + 4];
        EXPECT_EQ(ballPass.Render(RenderState::ScissorTestEnable), 0u);
        EXPECT_EQ(ballPass.Stage(0, StageState::ColorOp), static_cast<std::uint32_t>(TextureOp::BumpEnvMap));
        EXPECT_EQ(ballPass.Stage(1, StageState::TexCoordIndex),
                  (TexCoordSource{1, TexCoordGen::CameraSpacePosition}.Bits()));
        EXPECT_EQ(ballPass.Stage(1, StageState::TextureTransformFlags),
                  static_cast<std::uint32_t>(TextureTransform::Count2));
        EXPECT_NE(ballPass.textures[1], nullptr) << "the captured scene";
        EXPECT_NE(ballPass.program, nullptr) << "the ball and its overlays in one pass";
        EXPECT_NE(ballPass.textures[2], nullptr) << "the composed highlight and reflection";
        EXPECT_EQ(ballPass.primitives, glass_ball::kPieceSides) << "the disc, not the whole square";
        EXPECT_EQ(mask.primitives, 2 * glass_ball::kPieceSides) << "the ring of the mask's edge";
        const auto& corners = draws[copies + 5];
        EXPECT_EQ(corners.Render(RenderState::AlphaBlendEnable), 0u) << "the background alone beyond the disc";
        EXPECT_EQ(corners.textures[1], mask.textures[1]);
        EXPECT_EQ(ballPass.Render(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(mask.textures[1], draws[copies + 1].textures[0]) << "the background again outside the circle";
        EXPECT_EQ(mask.Render(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(Device().GetTextureStageState(1, StageState::TexCoordIndex).Bits(), TexCoordSource{1}.Bits())
            << "stage 1 left on its own coordinates";
    }
}

// A background picture in fit mode gets its bars, one pixel even where it fills the target. One
// that does not load shows the gradient in its place and nothing else changes: bars, content
// fractions and the ball's camera (its offset scaled by them) are those of a picture of the
// target's shape, which library picture 5 is (4:3). Filling, the background has no bars; on a
// wider target it reaches past the top and bottom.
TEST_F(GlassBallLayerTest, BackgroundPictureBringsItsBarsAndCameraWhetherItLoadsOrNot) {
    std::vector<BallCamera> cameras;
    std::vector<const GfxTexture*> backgrounds;
    std::vector<std::size_t> drawCounts;
    for (const bool loads : {true, false}) {
        SCOPED_TRACE(loads);
        auto ball = std::make_shared<GlassBallLayer>();
        ball->backgroundMode.StoredValue() = 1;
        ball->ballPosition.StoredValue() = {40, 30};
        ball->ballMotion.StoredValue() = 0;  // no sway: the motion is shared by both layers
        if (!loads) ball->backgroundLink.stamp = 999;
        GlassBallLayer& layer = Play(ball, Uniform(64, 48, kOrange));
        layer.SetStretch(context_, false);
        Frame(1.0f);  // the first frame also composes the highlight and the reflection
        const auto draws = Frame(2.0f);
        ASSERT_GE(draws.size(), 1u);
        drawCounts.push_back(draws.size());
        backgrounds.push_back(draws[0].textures[0]);
        EXPECT_LT(layer.Geometry().contentHeight, 1.0f);
        EXPECT_LT(layer.Geometry().contentWidth, 1.0f);
        cameras.push_back(layer.Camera(true));
        cameras.push_back(layer.Camera(false));
        if (!loads) continue;
        layer.SetScaling(context_, PictureScaling::Fill);
        EXPECT_EQ(Frame(3.0f).size(), draws.size() - 4) << "no bars";
        EXPECT_FLOAT_EQ(layer.Geometry().contentHeight, 1.0f);
        layer.Resize(context_, 400, 200);
        EXPECT_FLOAT_EQ(layer.Geometry().contentWidth, 1.0f);
        EXPECT_FLOAT_EQ(layer.Geometry().contentHeight, 1.5f);
    }
    EXPECT_EQ(drawCounts[0], drawCounts[1]) << "the same passes, the four bars among them";
    EXPECT_NE(backgrounds[0], backgrounds[1]) << "the gradient in the picture's place";
    for (std::size_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "ball pass" : "overlays");
        const BallCamera& loaded = cameras[pass];
        const BallCamera& fallback = cameras[2 + pass];
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(fallback.world.Data()[i], loaded.world.Data()[i]) << i;
            EXPECT_FLOAT_EQ(fallback.texture.Data()[i], loaded.texture.Data()[i]) << i;
        }
    }
}

// The mask as stage 0 reads it at a point of the square: linearly filtered, mirrored at the edges.
double MaskAlphaRead(double u, double v) {
    const double size = glass_ball::kMaskSize;
    const double x = u * size - 0.5;
    const double y = v * size - 0.5;
    const double x0 = std::floor(x);
    const double y0 = std::floor(y);
    const auto texel = [&](double column, double row) {
        const auto inside = [&](double i) { return static_cast<std::uint32_t>(std::clamp(i, 0.0, size - 1.0)); };
        return static_cast<double>(glass_ball::MaskAlphaAt(inside(column), inside(row)));
    };
    const double fx = x - x0;
    const double fy = y - y0;
    return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
           (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

bool InTriangle(const glass_ball::SquareTriangle& t, double u, double v) {
    const auto side = [&](const glass_ball::SquarePoint& a, const glass_ball::SquarePoint& b) {
        return (b.u - a.u) * (v - a.v) - (b.v - a.v) * (u - a.u);
    };
    const double d0 = side(t[0], t[1]), d1 = side(t[1], t[2]), d2 = side(t[2], t[0]);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

bool InAny(const std::vector<glass_ball::SquareTriangle>& triangles, double u, double v) {
    return std::any_of(triangles.begin(), triangles.end(), [&](const auto& t) { return InTriangle(t, u, v); });
}

// Leaving the ball out beyond its disc, the mask out inside its ring and blending only over the
// ring change no pixel: wherever a pixel centre may fall near the circle, beyond the disc the
// mask reads fully opaque, and inside the ring fully clear. The ring and the corners together
// cover the square outside the ring's hole.
TEST(GlassBallPieces, DiscRingAndCornersLeaveOutOnlyWhatTheMaskDecides) {
    const auto disc = glass_ball::DiscTriangles();
    const auto ring = glass_ball::RingTriangles();
    const auto corners = glass_ball::CornerTriangles();
    const double step = 1.0 / 4096;
    for (double u = step / 2; u < 1.0; u += step) {
        for (double v = step / 2; v < 1.0; v += step) {
            const double reach = std::hypot(u - 0.5, v - 0.5) * glass_ball::kMaskSize;
            if (reach < 500.0 || reach > 516.0) continue;  // far from the circle nothing is in doubt
            const double alpha = MaskAlphaRead(u, v);
            if (!InAny(disc, u, v)) ASSERT_EQ(alpha, 255.0) << "beyond the disc at " << u << ", " << v;
            if (!InAny(ring, u, v) && !InAny(corners, u, v)) {
                ASSERT_EQ(alpha, 0.0) << "inside the ring at " << u << ", " << v;
            }
        }
    }
    for (const double corner : {0.001, 0.999}) {
        EXPECT_TRUE(InAny(corners, corner, corner)) << corner;
        EXPECT_TRUE(InAny(corners, corner, 1.0 - corner)) << corner;
    }
}

// The ball's pass lays the highlight and then the reflection over the scene by their alpha: an
// orange scene, a white highlight at half and a blue reflection at a quarter of full opacity
// (pictures of the document), either hidden or missing.
TEST(GlassBallRender, HighlightThenReflectionLieOverTheScene) {
    const auto translucent = [](std::uint32_t colour, std::uint8_t alpha) {
        Picture picture = Uniform(64, 64, colour);
        for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = alpha;
        return picture;
    };
    struct Case {
        bool showHighlight;
        bool reflectionLoads;
        Rgb expected;
    };
    for (const Case& c : {Case{true, true, {191, 143, 160}}, Case{false, true, {191, 96, 64}},
                          Case{true, false, {255, 191, 128}}}) {
        SCOPED_TRACE(testing::Message() << c.showHighlight << c.reflectionLoads);
        auto layer = std::make_shared<GlassBallLayer>();
        layer->ballMotion.StoredValue() = 0;
        layer->showHighlight.StoredValue() = c.showHighlight ? 1 : 0;
        layer->highlightLink.name = u"highlight.png";
        layer->highlightLink.stamp = 1;
        layer->reflectionLink.name = u"reflection.png";
        layer->reflectionLink.stamp = c.reflectionLoads ? 1 : 999;
        const auto bytes = LayerDocumentBytes(layer, Uniform(kRenderWidth, kRenderHeight, kOrange),
                                              {{u"highlight.png", translucent(0xFFFFFF, 128)},
                                               {u"reflection.png", translucent(0x0000FF, 64)}});
        const auto frames = RenderDocument(bytes, {.width = kRenderWidth, .height = kRenderHeight});
        ASSERT_EQ(frames.size(), 1u);
        for (const auto& [x, y] : {std::pair{160u, 120u}, std::pair{130u, 100u}, std::pair{190u, 150u}}) {
            const Rgb seen = At(frames[0], x, y);
            EXPECT_LE(Difference(seen, c.expected), 12) << "at " << x << ", " << y << ": " << seen.r << " " << seen.g << " " << seen.b;
        }
    }
}

// An orange picture in the ball, a plain blue background (top and bottom colours alike), no
// overlays, no motion. At 320 x 240 the ball's circle (508 of the 512 units of its square, seen
// from 600 / k units with a 45-degree view) has a radius of about 121.6 pixels about the centre.
TEST(GlassBallRender, BallIsACircleOfTheSceneBeforeItsBackground) {
    auto layer = std::make_shared<GlassBallLayer>();
    layer->showHighlight.StoredValue() = 0;
    layer->showReflection.StoredValue() = 0;
    layer->ballMotion.StoredValue() = 0;
    layer->gradientTop.StoredValue() = 0xFF0000;  // blue, as documents store colours
    layer->gradientBottom.StoredValue() = 0xFF0000;
    const auto frames = RenderDocument(LayerDocumentBytes(layer, Uniform(kRenderWidth, kRenderHeight, 0xFF8000)),
                                       {.width = kRenderWidth, .height = kRenderHeight});
    ASSERT_EQ(frames.size(), 1u);
    const Rgb orange{0xFF, 0x80, 0x00};
    const Rgb blue{0x00, 0x00, 0xFF};
    const double radius = 121.6;
    for (int step = 0; step < 8; ++step) {
        const double angle = step * std::numbers::pi / 4.0;
        const bool vertical = step % 4 == 2;
        for (const double scale : {0.1, 0.8, 1.15}) {
            if (vertical && scale > 1.0) continue;  // off the target
            const auto x = static_cast<std::uint32_t>(std::lround(159.5 + scale * radius * std::cos(angle)));
            const auto y = static_cast<std::uint32_t>(std::lround(119.5 - scale * radius * std::sin(angle)));
            const Rgb expected = scale < 1.0 ? orange : blue;
            EXPECT_LE(Difference(At(frames[0], x, y), expected), 12)
                << "angle " << step * 45 << ", " << scale << " of the radius, at " << x << ", " << y;
        }
    }
}

}  // namespace
