// Drawing into a render-target texture and reading it back: sampled on a quad, copied into a
// lockable texture, or read directly.

#include "engine/platform/gfx/gl_device_fixture.h"

namespace gfx_test {
namespace {

class GfxRenderTargetTest : public GlDeviceTest {
protected:
    // A 32 x 32 target cleared to red with a green 16 x 16 square at its top-left corner.
    TexturePtr PaintedTarget() {
        // A render target lives in the default pool, so callers must let go of it before the test
        // ends, or the Reset in the next SetUp fails.
        TexturePtr target = Device().CreateTexture(32, 32, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
        EXPECT_NE(target, nullptr);
        // Kept so that the drawing can be sent back to it once the square is painted.
        SurfacePtr backBuffer = Device().GetRenderTarget(0);
        // Has to come before Clear and Draw, which both act on the current target.
        EXPECT_TRUE(Device().SetRenderTarget(0, target->GetSurfaceLevel(0)));
        EXPECT_TRUE(Device().Clear(ClearFlags::Target, 0xFFFF0000u, 1.0f, 0));
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        Device().SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
        // Edges at -0.5 and 15.5 cover pixel centres 0 to 15 in both directions.
        const auto square = Quad<RhwColorVertex>(-0.5f, -0.5f, 15.5f, 15.5f, [](float x, float y, float, float) {
            return RhwColorVertex{x, y, 0.0f, 1.0f, 0xFF00FF00u};
        });
        EXPECT_TRUE(Draw(Fvf::XyzRhw | Fvf::Diffuse, square));
        EXPECT_TRUE(Device().SetRenderTarget(0, backBuffer));
        // SelectArg1 stays set as well, so a caller's textured quad shows its texels unchanged.
        Device().SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
        return target;
    }
};

// Exact: one texel per pixel, point sampled.
TEST_F(GfxRenderTargetTest, DrawnTargetIsSampledOnTheBackBuffer) {
    TexturePtr target = PaintedTarget();
    Device().SetTexture(0, target);
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(0, 0, 32, 32)));
    // Read once for all the checks; Pixel would read the whole back buffer again each time.
    const std::vector<std::uint8_t> pixels = ReadBack();
    EXPECT_TRUE(Near(PixelAt(pixels, 0, 0), {0, 255, 0, 255}, 0));
    // Pixels 15 and 16 straddle the square's edge, so a shift of a single texel would fail one of
    // these two checks.
    EXPECT_TRUE(Near(PixelAt(pixels, 15, 15), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(pixels, 16, 15), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(pixels, 31, 31), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(pixels, 32, 32), {0, 0, 0, 255}, 0)) << "the back buffer outside the quad";
    // Leaves no stage bound to the default-pool texture when the device is next reset.
    Device().SetTexture(0, nullptr);
}

TEST_F(GfxRenderTargetTest, TargetReadsBackTopRowFirst) {
    TexturePtr target = PaintedTarget();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(Device().ReadSurfacePixels(target->GetSurfaceLevel(0), rgba));
    ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
    // The width must be given, as PixelAt assumes the 64-pixel back buffer. Row 2 lies in the
    // green square and row 30 below it, so a picture read bottom row first would swap the two
    // colours.
    EXPECT_TRUE(Near(PixelAt(rgba, 2, 2, 32), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(rgba, 2, 30, 32), {255, 0, 0, 255}, 0));
}

// Halving: each destination texel averages a 2 x 2 block, so the green square becomes 8 x 8.
TEST_F(GfxRenderTargetTest, CopyFromTargetFillsALockableTexture) {
    TexturePtr target = PaintedTarget();
    TexturePtr copy = Device().CreateTexture(16, 16, 1, Usage::None, Format::X8R8G8B8, Pool::Managed);
    ASSERT_TRUE(Device().CopySurface(copy->GetSurfaceLevel(0), target->GetSurfaceLevel(0), CopyFilter::Linear));
    const std::optional<LockedRect> locked = copy->LockRect(0);
    ASSERT_TRUE(locked.has_value());
    // Texel (3, 3) averages source texels 6 and 7 in each direction, all green; texel (12, 12)
    // averages 24 and 25, all red. Neither block touches the square's edge, so the values are
    // exact.
    const std::uint8_t* insideSquare = locked->bits + 3 * locked->pitch + 3 * 4;
    const std::uint8_t* outside = locked->bits + 12 * locked->pitch + 12 * 4;
    EXPECT_EQ(insideSquare[1], 255);  // B, G, R, X
    EXPECT_EQ(insideSquare[2], 0);
    EXPECT_EQ(outside[2], 255);
    EXPECT_EQ(outside[1], 0);
}

TEST_F(GfxRenderTargetTest, TargetsAreHeldWhileSetAndCountedAsDefaultPool) {
    TexturePtr target = Device().CreateTexture(8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    SurfacePtr surface = target->GetSurfaceLevel(0);
    // One resource: neither the surface taken from the texture nor the device's own back buffer
    // adds to the count.
    EXPECT_EQ(Device().Stats().liveDefaultPoolResources, 1u);
    ASSERT_TRUE(Device().SetRenderTarget(0, surface));
    EXPECT_EQ(Device().GetRenderTarget(0), surface);
    // Takes the texture off the device first, so that the local handles are what makes the Reset
    // below fail.
    ASSERT_TRUE(Device().SetRenderTarget(0, Device().GetBackBuffer()));
    EXPECT_FALSE(Device().Reset(kSize, kSize)) << "the target is still alive";
    // Both handles are dropped before the count is checked, the surface as well as its texture.
    surface.reset();
    target.reset();
    EXPECT_EQ(Device().Stats().liveDefaultPoolResources, 0u);
    EXPECT_TRUE(Device().Reset(kSize, kSize));
}

// Capture targets are drawn without a depth-stencil surface.
TEST_F(GfxRenderTargetTest, DrawsWithoutDepthSurface) {
    // Held through the test so that the same surface can be put back at the end.
    SurfacePtr depth = Device().GetDepthStencilSurface();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->Desc().format, Format::D24S8);
    ASSERT_TRUE(Device().SetDepthStencilSurface(nullptr));
    EXPECT_EQ(Device().GetDepthStencilSurface(), nullptr);
    Device().SetTexture(0, MakeArgbTexture(1, 1, {0xFF0000FFu}));
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(0, 0, 4, 4)));
    EXPECT_TRUE(Near(Pixel(1, 1), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Device().SetDepthStencilSurface(depth));
}

}  // namespace
}  // namespace gfx_test
