// The scissor test: draws change only the pixels inside the rectangle, on the back buffer and on
// render targets of other sizes; clears ignore it.

#include "engine/platform/gfx/gl_device_fixture.h"

namespace gfx_test {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

class GfxScissorTest : public GlDeviceTest {
protected:
    // Fills the current target (width x height) with green through the diffuse colour.
    bool FillGreen(int width, int height) {
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        Device().SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
        const auto quad = Quad<RhwColorVertex>(-0.5f, -0.5f, static_cast<float>(width) - 0.5f,
                                               static_cast<float>(height) - 0.5f, [](float x, float y, float, float) {
                                                   return RhwColorVertex{x, y, 0.0f, 1.0f, kGreen};
                                               });
        return Draw(Fvf::XyzRhw | Fvf::Diffuse, quad);
    }

    // Every pixel is green inside `inside` (clipped to the image) and red elsewhere.
    static void ExpectGreenOnlyInside(const std::vector<std::uint8_t>& rgba, int width, int height,
                                      const ScissorRect& inside) {
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                const Rgba expected = FromArgb(in ? kGreen : kRed);
                if (!Near(PixelAt(rgba, x, y, width), expected, 0)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels outside the expectation";
    }
};

TEST_F(GfxScissorTest, DrawsChangeOnlyPixelsInsideTheRectangle) {
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, kRed, 1.0f, 0));
    ASSERT_TRUE(Device().SetRenderState(RenderState::ScissorTestEnable, true));
    const ScissorRect rect{8, 4, 20, 40};  // taller than wide, away from the middle: an upside-down box would miss
    ASSERT_TRUE(Device().SetScissorRect(rect));
    ASSERT_TRUE(FillGreen(kSize, kSize));
    ExpectGreenOnlyInside(ReadBack(), kSize, kSize, rect);

    ASSERT_TRUE(Device().SetRenderState(RenderState::ScissorTestEnable, false));
    ASSERT_TRUE(FillGreen(kSize, kSize));
    ExpectGreenOnlyInside(ReadBack(), kSize, kSize, {0, 0, kSize, kSize});
}

TEST_F(GfxScissorTest, ClearsIgnoreTheRectangle) {
    ASSERT_TRUE(Device().SetRenderState(RenderState::ScissorTestEnable, true));
    ASSERT_TRUE(Device().SetScissorRect({0, 0, 4, 4}));
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, kRed, 1.0f, 0));
    ExpectGreenOnlyInside(ReadBack(), kSize, kSize, {0, 0, 0, 0});
    ASSERT_TRUE(FillGreen(kSize, kSize));
    ExpectGreenOnlyInside(ReadBack(), kSize, kSize, {0, 0, 4, 4});  // the clear leaves the test in force
}

// The rectangle is kept across target changes and applied in each target's own pixels.
TEST_F(GfxScissorTest, RectangleFollowsTheCurrentTarget) {
    constexpr int kTargetSize = 32;
    TexturePtr target = Device().CreateTexture(kTargetSize, kTargetSize, 1, Usage::RenderTarget, Format::A8R8G8B8,
                                               Pool::Default);
    ASSERT_NE(target, nullptr);
    SurfacePtr backBuffer = Device().GetRenderTarget(0);
    ASSERT_TRUE(Device().SetRenderState(RenderState::ScissorTestEnable, true));
    const ScissorRect rect{20, 2, 50, 9};  // reaches past the small target's right edge
    ASSERT_TRUE(Device().SetScissorRect(rect));
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, kRed, 1.0f, 0));
    ASSERT_TRUE(FillGreen(kSize, kSize));

    ASSERT_TRUE(Device().SetRenderTarget(0, target->GetSurfaceLevel(0)));
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, kRed, 1.0f, 0));
    ASSERT_TRUE(FillGreen(kTargetSize, kTargetSize));
    std::vector<std::uint8_t> small;
    ASSERT_TRUE(Device().ReadSurfacePixels(target->GetSurfaceLevel(0), small));
    ExpectGreenOnlyInside(small, kTargetSize, kTargetSize, rect);

    ASSERT_TRUE(Device().SetRenderTarget(0, backBuffer));
    ExpectGreenOnlyInside(ReadBack(), kSize, kSize, rect);
}

}  // namespace
}  // namespace gfx_test
