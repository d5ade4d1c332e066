// Texture stage operations, texture formats as the stages read them, blending, write masks,
// culling and depth, each checked on the pixels of a small target.

#include "engine/platform/gfx/gl_device_fixture.h"

#include <cstring>
#include <functional>

namespace gfx_test {
namespace {

// Draws flat-coloured or one-texel shapes through a device and compares single pixels with
// expected colours, so that a wrong result points to one state. Table tests call Reset at the top
// of each round, then bind textures and set states, draw, and read one pixel back; the states live
// on the device, so that order keeps one case from reaching the next. The two helpers cover a
// full-target quad and the colour half of a stage, which leaves alpha to the tests that check it.
// One test stays outside the fixture because it needs its own window and a back buffer without
// alpha.
class GfxStageOpsTest : public GlDeviceTest {
protected:
    // A full-target quad of vertex colour `diffuse` with coordinates 0..1.
    bool DrawColouredQuad(std::uint32_t diffuse) {
        // Pixel centres are whole numbers for pretransformed vertices, so edges at -0.5 and kSize
        // - 0.5 cover pixels 0 to kSize - 1 exactly.
        const auto quad = Quad<RhwColorTexVertex>(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, [&](float x, float y, float u, float v) {
            return RhwColorTexVertex{x, y, 0.0f, 1.0f, diffuse, u, v};
        });
        // The flags have to match the fields of RhwColorTexVertex, or the colour and coordinates
        // would be read from the wrong bytes.
        return Draw(Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1, quad);
    }

    // Sets the colour side only. The alpha operation and its arguments keep their current values,
    // so a test that checks alpha has to set AlphaArg1 itself.
    void SetStage(std::uint32_t stage, TextureOp colorOp, TextureArg arg1, TextureArg arg2) {
        Device().SetTextureStageState(stage, StageState::ColorOp, colorOp);
        Device().SetTextureStageState(stage, StageState::ColorArg1, arg1);
        Device().SetTextureStageState(stage, StageState::ColorArg2, arg2);
    }
};

// Tolerance 1: one rounding of a float product to 8 bits.
TEST_F(GfxStageOpsTest, ColourOperationsCombineTheirArguments) {
    // texel and diffuse are packed as ARGB, while expected is listed red, green, blue, alpha.
    // setup needs to name only what differs from the defaults.
    struct Case {
        const char* name;
        std::function<void(GfxDevice&)> setup;
        std::uint32_t texel, diffuse;
        Rgba expected;
    };
    // Modulate multiplies as fractions of 255: blue 64 * 128 / 255 gives 32. Modulate 2x doubles
    // that and clamps: 128 * 64 * 2 / 255 gives 64, and blue would reach 256 but stops at 255. Add
    // clamps too: 32 + 240 becomes 255. The last row has a diffuse alpha of 0x7F to show that a
    // disabled stage 0 passes on alpha as well as colour.
    const Case cases[] = {
        {"modulate (defaults)", [](GfxDevice&) {}, 0xFF80FF40u, 0xFFFF8080u, {128, 128, 32, 255}},
        {"select texture", [](GfxDevice& d) { d.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1); },
         0xFF80FF40u, 0xFFFF8080u, {128, 255, 64, 255}},
        {"select current", [](GfxDevice& d) { d.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2); },
         0xFF80FF40u, 0xFFFF8080u, {255, 128, 128, 255}},
        {"modulate 2x", [](GfxDevice& d) { d.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate2x); },
         0xFF808080u, 0xFF4040FFu, {64, 64, 255, 255}},
        {"add", [](GfxDevice& d) { d.SetTextureStageState(0, StageState::ColorOp, TextureOp::Add); },
         0xFF604020u, 0xFF3020F0u, {144, 96, 255, 255}},
        {"texture factor",
         [](GfxDevice& d) {
             // Texture and diffuse are both white in this case, so only the factor can produce
             // 0x12, 0x34, 0x56.
             d.SetRenderState(RenderState::TextureFactor, 0xFF123456u);
             d.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
             d.SetTextureStageState(0, StageState::ColorArg1, TextureArg::TFactor);
         },
         0xFFFFFFFFu, 0xFFFFFFFFu, {0x12, 0x34, 0x56, 255}},
        {"alpha modulate",
         [](GfxDevice& d) {
             // Both alphas are 0x80, so the product is 128 * 128 / 255 = 64, whereas picking
             // either one alone would give 128.
             d.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
             d.SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
         },
         0x80FFFFFFu, 0x80FFFFFFu, {255, 255, 255, 64}},
        {"stage 0 disabled shows the diffuse colour",
         [](GfxDevice& d) { d.SetTextureStageState(0, StageState::ColorOp, TextureOp::Disable); },
         0xFF000000u, 0x7F336699u, {0x33, 0x66, 0x99, 0x7F}},
    };
    for (const Case& c : cases) {
        // Without the reset, the TFactor argument of one case would still be in force when the
        // next one modulates.
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        // With a single texel, every coordinate reads the same colour and the result doesn't
        // depend on filtering.
        Device().SetTexture(0, MakeArgbTexture(1, 1, {c.texel}));
        // Has to follow Reset, which would undo these states.
        c.setup(Device());
        // A failed draw ends the test, since there is no picture to compare; a wrong colour below
        // is recorded and the loop goes on.
        ASSERT_TRUE(DrawColouredQuad(c.diffuse)) << c.name;
        EXPECT_TRUE(Near(Pixel(20, 20), c.expected, 1)) << c.name;
    }
}

// Grey from stage 0 times red from stage 1 gives (128, 0, 0). Red would be 255 if stage 1 ignored
// the earlier result, and green would stay 128 if stage 1 didn't run.
TEST_F(GfxStageOpsTest, SecondStageWorksOnTheFirstStagesResult) {
    Device().SetTexture(0, MakeArgbTexture(1, 1, {0xFF808080u}));
    Device().SetTexture(1, MakeArgbTexture(1, 1, {0xFFFF0000u}));
    // Stage 1 is disabled by default, so it takes part only once it has an operation.
    SetStage(1, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
    // Stage 1 would otherwise read coordinate set 1, but these vertices carry set 0 only.
    Device().SetTextureStageState(1, StageState::TexCoordIndex, 0);
    ASSERT_TRUE(DrawColouredQuad(0xFFFFFFFFu));
    EXPECT_TRUE(Near(Pixel(10, 10), {128, 0, 0, 255}, 1));
}

// Exact: single-channel formats expand without arithmetic.
TEST_F(GfxStageOpsTest, TextureFormatsExpandAsTheStagesReadThem) {
    // texel holds the bytes in memory order, blue first in the four-byte formats, and must be as
    // long as one texel of the format because the fill callback copies it whole.
    struct Case {
        Format format;
        std::vector<std::uint8_t> texel;
        Rgba expected;
    };
    // A8 reads as black with its own alpha, L8 repeats its value in red, green and blue, and
    // X8R8G8B8 gives alpha 255 although its fourth byte is 0.
    const Case cases[] = {
        {Format::A8, {0x80}, {0, 0, 0, 0x80}},
        {Format::L8, {0x40}, {0x40, 0x40, 0x40, 255}},
        {Format::X8R8G8B8, {0x33, 0x22, 0x11, 0x00}, {0x11, 0x22, 0x33, 255}},
        {Format::A8R8G8B8, {0x33, 0x22, 0x11, 0x44}, {0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        Device().SetTexture(0, MakeTexture(1, 1, c.format, [&](std::uint32_t, std::uint32_t, std::uint8_t* bytes) {
            std::copy(c.texel.begin(), c.texel.end(), bytes);
        }));
        // Takes the texel as it is instead of multiplying it by the diffuse colour, which is what
        // permits a tolerance of 0.
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        ASSERT_TRUE(DrawColouredQuad(0xFFFFFFFFu));
        EXPECT_TRUE(Near(Pixel(5, 5), c.expected, 0)) << "format " << static_cast<int>(c.format);
    }
}

// Tolerance 1: blending rounds once.
TEST_F(GfxStageOpsTest, BlendingCombinesWithTheTarget) {
    struct Case {
        const char* name;
        bool enabled;
        Blend source, destination;
        std::uint32_t colour;
        Rgba expected;  // over a target cleared to (64, 32, 16, 255)
    };
    // In the alpha row the source weighs 64 / 255, about 0.25: red is 64 + 64 * 0.75 = 112. Alpha
    // is blended by the same factors, 16 + 191 = 207. The additive row sums to 100 + 64 = 164 in
    // red and clamps alpha at 255. The first row keeps One and One as factors to show that they do
    // nothing while blending is off.
    const Case cases[] = {
        {"off", false, Blend::One, Blend::One, 0x40646464u, {100, 100, 100, 64}},
        {"additive", true, Blend::One, Blend::One, 0xFF646464u, {164, 132, 116, 255}},
        {"alpha", true, Blend::SrcAlpha, Blend::InvSrcAlpha, 0x40FFFFFFu, {112, 88, 76, 207}},
        {"multiply", true, Blend::DestColor, Blend::Zero, 0xFF808080u, {32, 16, 8, 255}},
        {"source colour", true, Blend::SrcColor, Blend::InvSrcColor, 0xFF0000FFu, {64, 32, 255, 255}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        Device().Clear(ClearFlags::Target, 0xFF402010u, 1.0f, 0);
        Device().SetRenderState(RenderState::AlphaBlendEnable, c.enabled);
        Device().SetRenderState(RenderState::SrcBlend, c.source);
        Device().SetRenderState(RenderState::DestBlend, c.destination);
        SetStage(0, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Current);
        // No texture is bound, and SrcAlpha needs the vertex alpha, so alpha has to come from the
        // diffuse colour.
        Device().SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
        ASSERT_TRUE(DrawColouredQuad(c.colour)) << c.name;
        EXPECT_TRUE(Near(Pixel(30, 30), c.expected, 1)) << c.name;
    }
}

// The host writes colour only, so the target keeps the alpha of its clear.
TEST_F(GfxStageOpsTest, ColourWriteMaskKeepsAlpha) {
    // The clear stores alpha 255 and the quad carries alpha 0, so a mask that let alpha through
    // would read back as 0.
    Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0);
    Device().SetRenderState(RenderState::ColorWriteEnable, kColorWriteRed | kColorWriteGreen | kColorWriteBlue);
    SetStage(0, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Current);
    Device().SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
    ASSERT_TRUE(DrawColouredQuad(0x00204060u));
    EXPECT_TRUE(Near(Pixel(8, 8), {0x20, 0x40, 0x60, 255}, 0));
    // The mask is still set here; the new alpha 0x10 can arrive only if the clear writes past it.
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0x10000000u, 1.0f, 0));
    EXPECT_TRUE(Near(Pixel(8, 8), {0, 0, 0, 0x10}, 0)) << "clears ignore the write mask";
}

// The usual back buffer keeps no alpha: it reads back opaque and blending sees its alpha as 1.
TEST(GfxBackBuffer, WithoutAlphaReadsOpaqueWhateverIsWritten) {
    std::string error;
    // The device is given a raw pointer to this window. Declaring the window first makes it
    // outlive the device, as locals are destroyed in reverse order.
    auto window = os::window::Window::Create({"alpha-less", 0, 0, 16, 16, true, false}, error);
    ASSERT_NE(window, nullptr) << error;
    auto device = CreateDevice(Backend::OpenGL, {16, 16, window.get()}, error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_EQ(device->GetBackBufferDesc().format, Format::X8R8G8B8);
    ASSERT_TRUE(device->Clear(ClearFlags::Target, 0x10203040u, 1.0f, 0));
    device->BeginScene();
    // Destination alpha (1) keeps the target; source colour is added by its own alpha of 0.
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    // The result is 255 * 0 + target * 1. If the cleared alpha 0x10 were used as destination
    // alpha, red 0x20 would drop to about 2.
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::DestAlpha);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
    device->SetFVF(Fvf::XyzRhw | Fvf::Diffuse);
    // Bottom-left, top-left, bottom-right, top-right: the first triangle runs clockwise on the
    // target, so the default culling keeps the strip.
    const RhwColorVertex quad[] = {{-0.5f, 15.5f, 0, 1, 0x00FFFFFFu}, {-0.5f, -0.5f, 0, 1, 0x00FFFFFFu},
                                   {15.5f, 15.5f, 0, 1, 0x00FFFFFFu}, {15.5f, -0.5f, 0, 1, 0x00FFFFFFu}};
    auto buffer = device->CreateVertexBuffer(sizeof quad, Usage::WriteOnly, Fvf::XyzRhw | Fvf::Diffuse, Pool::Managed);
    std::memcpy(buffer->Lock(0, 0).data(), quad, sizeof quad);
    buffer->Unlock();
    device->SetStreamSource(0, buffer, 0, sizeof(RhwColorVertex));
    ASSERT_TRUE(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
    device->EndScene();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->ReadBackBuffer(rgba));
    EXPECT_NEAR(rgba[0], 0x20, 1);
    EXPECT_NEAR(rgba[1], 0x30, 1);
    EXPECT_NEAR(rgba[2], 0x40, 1);
    EXPECT_EQ(rgba[3], 255);
}

// Front faces are clockwise on the target (y downwards).
TEST_F(GfxStageOpsTest, CullModeRemovesTheNamedWinding) {
    const RhwColorVertex clockwise[] = {{2, 2, 0, 1, 0xFFFFFFFFu}, {30, 2, 0, 1, 0xFFFFFFFFu}, {2, 30, 0, 1, 0xFFFFFFFFu}};
    // The same corners with the last two swapped, which reverses the winding and covers the same
    // pixels.
    const RhwColorVertex counterClockwise[] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        Cull cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    for (const Case& c : {Case{Cull::None, true, true}, Case{Cull::CCW, true, false}, Case{Cull::CW, false, true}}) {
        for (const bool clockwiseTriangle : {true, false}) {
            ASSERT_TRUE(Device().Reset(kSize, kSize));
            Device().SetRenderState(RenderState::CullMode, c.cull);
            SetStage(0, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Current);
            ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Diffuse,
                             std::span<const RhwColorVertex>(clockwiseTriangle ? clockwise : counterClockwise, 3),
                             PrimitiveType::TriangleList));
            // (6, 6) lies well inside the triangle, whose long edge runs along x + y = 32. Only a
            // drawn triangle makes red 255 there.
            const bool drawn = Pixel(6, 6).r == 255;
            EXPECT_EQ(drawn, clockwiseTriangle ? c.clockwiseDrawn : c.counterClockwiseDrawn)
                << "cull " << static_cast<int>(c.cull) << (clockwiseTriangle ? " clockwise" : " counter-clockwise");
        }
    }
}

// Depth runs 0 (near) to 1 (far) and is tested against the back buffer's depth surface.
TEST_F(GfxStageOpsTest, DepthTestKeepsTheNearerSurface) {
    const auto quadAt = [](float z, std::uint32_t colour) {
        return Quad<RhwColorVertex>(-0.5f, -0.5f, 31.5f, 31.5f, [=](float x, float y, float, float) {
            return RhwColorVertex{x, y, z, 1.0f, colour};
        });
    };
    struct Case {
        bool zEnable, zWrite;
        Rgba expected;
    };
    // With test and write on, 0.25 is stored and the quad at 0.75 fails. Without writes the depth
    // stays at 1.0, so 0.75 passes. With the test off the later quad wins, whatever the write flag
    // says.
    for (const Case& c : {Case{true, true, {255, 0, 0, 255}}, Case{true, false, {0, 255, 0, 255}},
                          Case{false, true, {0, 255, 0, 255}}}) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        ASSERT_TRUE(Device().Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0));
        Device().SetRenderState(RenderState::ZEnable, c.zEnable);
        Device().SetRenderState(RenderState::ZWriteEnable, c.zWrite);
        SetStage(0, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Current);
        // The near quad must go first: drawn last it would win in every case, and the three rows
        // would look alike.
        ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Diffuse, quadAt(0.25f, 0xFFFF0000u)));  // near, red
        ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Diffuse, quadAt(0.75f, 0xFF00FF00u)));  // far, green
        EXPECT_TRUE(Near(Pixel(16, 16), c.expected, 0)) << "z enable " << c.zEnable << ", z write " << c.zWrite;
    }
}

}  // namespace
}  // namespace gfx_test
