// The cache of generated fixed-function programs, and programs of the caller's own drawn
// through the same device.

#include "engine/platform/gfx/gl_device_fixture.h"

#include <cstring>

#include "platform/gfx/device_null.h"
#include "platform/math/matrix4.h"

namespace gfx_test {
namespace {

// Keeps the texture and three vertex buffers for the whole test, so that repeated frames draw the
// same objects. The inherited Draw would make a new buffer for each call.
class GfxProgramCacheTest : public GlDeviceTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the device, which the resources below are
        // then created on.
        GlDeviceTest::SetUp();
        texture_ = MakeArgbTexture(2, 2, {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u});
        screenQuad_ = Buffer(PixelQuad(0, 0, 32, 32));
        pictureQuad_ = Buffer(Quad<XyzTexVertex>(0, 0, 32, 32, [](float x, float y, float u, float v) {
            return XyzTexVertex{x, y, 0, u, v};
        }));
        litQuad_ = Buffer(Quad<XyzNormalVertex>(16, 16, 48, 48, [](float x, float y, float, float) {
            return XyzNormalVertex{x, y, 0, 0, 0, -1};
        }));
    }

    // The device is static and outlives the test object, so its texture and stream bindings are
    // cleared here; the buffer members go with the object.
    void TearDown() override {
        texture_.reset();
        Device().SetTexture(0, nullptr);
        Device().SetStreamSource(0, nullptr, 0, 0);
    }

    template <class Vertex>
    VertexBufferPtr Buffer(const std::array<Vertex, 4>& vertices) {
        // `vertices` is a std::array, so sizeof covers all four vertices: 4 * 24 = 96 bytes for
        // RhwTexVertex. The buffer is made with no vertex format of its own; DrawQuad sets the
        // format at draw time.
        VertexBufferPtr buffer = Device().CreateVertexBuffer(sizeof vertices, Usage::WriteOnly, Fvf::None, Pool::Managed);
        std::memcpy(buffer->Lock(0, 0).data(), vertices.data(), sizeof vertices);
        buffer->Unlock();
        return buffer;
    }

    // Opens no scene, unlike Draw, so the caller must be between BeginScene and EndScene. The 2 is
    // the triangle count of a four-vertex strip.
    void DrawQuad(const VertexBufferPtr& buffer, Fvf fvf, std::uint32_t stride) {
        Device().SetFVF(fvf);
        Device().SetStreamSource(0, buffer, 0, stride);
        EXPECT_TRUE(Device().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
    }

    // A frame like a layer's: a screen quad, an alpha-blended picture quad through the camera
    // and a lit quad, each with its own stage set-up.
    void DrawFrame() {
        // A fatal assertion in this helper leaves DrawFrame only; the calling test carries on.
        ASSERT_TRUE(Device().BeginScene());
        Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0);
        Device().SetTexture(0, texture_);
        // The lit quad at the end leaves lighting on, so a second frame has to turn it off again
        // to start with the same pipeline as the first.
        Device().SetRenderState(RenderState::Lighting, false);
        Device().SetRenderState(RenderState::AlphaBlendEnable, false);
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        DrawQuad(screenQuad_, Fvf::XyzRhw | Fvf::Tex1, sizeof(RhwTexVertex));

        Device().SetTransform(TransformState::View, platform::math::LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
        // Left 0, right 64, bottom 64, top 0: picture coordinates match the target's pixels, with
        // y growing downwards.
        Device().SetTransform(TransformState::Projection, platform::math::OrthoOffCenterLH(0, kSize, kSize, 0, -5000, 5000));
        Device().SetRenderState(RenderState::AlphaBlendEnable, true);
        Device().SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        Device().SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        DrawQuad(pictureQuad_, Fvf::Xyz | Fvf::Tex1, sizeof(XyzTexVertex));

        Light light;
        light.diffuse = {1, 1, 1, 1};
        Device().SetLight(0, light);
        Device().LightEnable(0, true);
        Device().SetRenderState(RenderState::Lighting, true);
        Device().SetRenderState(RenderState::AlphaBlendEnable, false);
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        DrawQuad(litQuad_, Fvf::Xyz | Fvf::Normal, sizeof(XyzNormalVertex));
        Device().EndScene();
        ASSERT_TRUE(Device().Present());
    }

    TexturePtr texture_;
    VertexBufferPtr screenQuad_, pictureQuad_, litQuad_;
};

TEST_F(GfxProgramCacheTest, RepeatedFrameCompilesAndUploadsNothing) {
    DrawFrame();
    // The counters run on from frame to frame, so the test compares snapshots. This one is taken
    // after the first frame has built its programs.
    const DeviceStats first = Device().Stats();
    EXPECT_GE(first.programsCompiled, 3u) << "three different pipelines";
    DrawFrame();
    DrawFrame();
    const DeviceStats later = Device().Stats();
    EXPECT_EQ(later.programsCompiled, first.programsCompiled);
    // Each frame sets the same matrices, light and stage states again, so equal counts mean that
    // setting an unchanged value causes no new upload.
    EXPECT_EQ(later.uniformUploads, first.uniformUploads);
    // Two more frames of three quads each.
    EXPECT_EQ(later.drawCalls, first.drawCalls + 6);
}

// States an operation does not read leave the program as it is.
TEST_F(GfxProgramCacheTest, UnreadStatesDoNotMakeNewPrograms) {
    // Builds the picture quad's program first, so that a rise in the count below could come only
    // from the changed states.
    DrawFrame();
    const std::uint64_t compiled = Device().Stats().programsCompiled;
    Device().SetTextureStageState(0, StageState::ColorArg2, TextureArg::TFactor);  // SelectArg1 reads arg 1 only
    Device().SetTextureStageState(2, StageState::ColorOp, TextureOp::Add);         // stage 1 is off
    Device().SetRenderState(RenderState::DitherEnable, true);
    ASSERT_TRUE(Device().BeginScene());
    // DrawFrame ended with lighting on and Modulate; these two lines return to the picture quad's
    // set-up. Alpha blending stays off, although the picture quad was first drawn with it on, so
    // the equal count also shows that blending is not part of the program.
    Device().SetRenderState(RenderState::Lighting, false);
    Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    DrawQuad(pictureQuad_, Fvf::Xyz | Fvf::Tex1, sizeof(XyzTexVertex));
    Device().EndScene();
    EXPECT_EQ(Device().Stats().programsCompiled, compiled);
}

class GfxCustomProgramTest : public GlDeviceTest {};

// Tolerance 1: one multiplication rounded to 8 bits.
TEST_F(GfxCustomProgramTest, FragmentProgramRunsAfterTheFixedFunctionVertexStage) {
    std::string error;
    // An empty vertex source keeps the fixed-function vertex stage. The lp_ names are not declared
    // here; the device supplies them.
    ProgramPtr program = Device().CreateProgram("", R"(
        uniform vec4 tint;
        void main() { lp_FragColor = texture(lp_Texture0, lp_StageCoord0.xy) * tint; })", error);
    ASSERT_NE(program, nullptr) << error;
    EXPECT_TRUE(program->SetFloats("tint", std::vector<float>{0.5f, 1.0f, 0.25f, 1.0f}));
    EXPECT_FALSE(program->SetFloats("tint", std::vector<float>{0.5f, 1.0f, 0.25f})) << "three floats for a vec4";
    EXPECT_FALSE(program->SetFloat("missing", 1.0f));
    Device().SetTexture(0, MakeArgbTexture(1, 1, {0xFFFFFFFFu}));
    ASSERT_TRUE(Device().SetProgram(program));
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(0, 0, 16, 16)));
    // White times the tint: 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75, hence 128 and 64.
    EXPECT_TRUE(Near(Pixel(8, 8), {128, 255, 64, 255}, 1));

    ASSERT_TRUE(Device().SetProgram(nullptr));
    // Drawn beside the first quad, so pixel (24, 8) comes from this draw alone; with the tint
    // still active it would read about (128, 255, 64).
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(16, 0, 32, 16)));
    EXPECT_TRUE(Near(Pixel(24, 8), {255, 255, 255, 255}, 0)) << "back to the fixed-function stages";
}

// Array elements can be set one at a time, as shader constant registers are.
TEST_F(GfxCustomProgramTest, FullProgramWithItsOwnVertexStage) {
    std::string error;
    ProgramPtr program = Device().CreateProgram(R"(
        out vec2 coord;
        void main() {
            gl_Position = lp_ToTarget(lp_PretransformedToClip(lp_Position));
            coord = lp_TexCoord0;
        })",
                                                R"(
        in vec2 coord;
        uniform vec4 colours[2];
        void main() { lp_FragColor = coord.x < 0.5 ? colours[0] : colours[1]; })",
                                                error);
    ASSERT_NE(program, nullptr) << error;
    // Element 1 is set before the bare name on purpose: four floats under "colours" fill element 0
    // only, and the blue set here has to survive that call. Index 2 is past the end of the array
    // and is refused.
    EXPECT_TRUE(program->SetFloats("colours[1]", std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(program->SetFloats("colours", std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(program->SetFloats("colours[2]", std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(Device().SetProgram(program));
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(0, 0, 32, 32)));
    // Over 32 pixels, u is 4.5 / 32 = 0.14 at x = 4, which picks element 0, and 28.5 / 32 = 0.89
    // at x = 28, which picks element 1.
    EXPECT_TRUE(Near(Pixel(4, 4), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Pixel(28, 4), {0, 0, 255, 255}, 0));
    Device().SetProgram(nullptr);
}

TEST_F(GfxCustomProgramTest, BadSourcesSayWhatIsWrong) {
    std::string error;
    EXPECT_EQ(Device().CreateProgram("", "void main() { lp_FragColor = undefinedThing; }", error), nullptr);
    EXPECT_NE(error.find("fragment shader"), std::string::npos) << error;
    // Cleared between cases so that each search sees the message of its own failure, not text left
    // by an earlier one.
    error.clear();
    // An int cannot be assigned to the vec4 gl_Position, while the fragment source is valid, so
    // the message has to name the vertex stage.
    EXPECT_EQ(Device().CreateProgram("void main() { gl_Position = 1; }", "void main() {}", error), nullptr);
    EXPECT_NE(error.find("vertex shader"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(Device().CreateProgram("", "#version 450\nvoid main() {}", error), nullptr);
    EXPECT_NE(error.find("#version"), std::string::npos) << error;
    EXPECT_EQ(Device().CreateProgram("", "", error), nullptr);
}

TEST_F(GfxCustomProgramTest, RefusesProgramsOfAnotherDevice) {
    NullGfxDevice other(8, 8);
    std::string error;
    // SetProgram accepts null, as the tests above rely on, so this passes only if the other device
    // really returns a program and this one turns it down.
    EXPECT_FALSE(Device().SetProgram(other.CreateProgram("", "void main() {}", error)));
}

}  // namespace
}  // namespace gfx_test
