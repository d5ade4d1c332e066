// The effect runtime on the null device: what a pass sets, what End puts back, how values reach
// the program, and what losing the device releases.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/effect/effect.h"
#include "platform/gfx/device_null.h"

namespace {

using namespace platform::gfx;
using platform::effect::CreateEffect;
using platform::effect::Effect;

// Samplers take texture stages in the order they are declared: PictureSampler gets stage 0 and
// MaskSampler stage 1, which the tests below rely on. Main comes first and is the technique in use
// until another is set. Twice has two passes that differ in CullMode, to test the order of passes.
constexpr const char* kEffect = R"(lumoraplay-effect 1
texture Picture
texture Mask
float strength = 0.5
float2 shift = 0.1 -0.2
float4 weights[2]
float4x4 transform
sampler PictureSampler {
    Texture = Picture
    MinFilter = Linear
    AddressU = Mirror
}
sampler MaskSampler {
    Texture = Mask
}
fragment Shade <<<
void main() { lp_FragColor = texture(PictureSampler, lp_StageCoord0.xy) * strength; }
>>>
technique Main {
    pass P0 {
        AlphaBlendEnable = true
        SrcBlend = SrcAlpha
        FragmentProgram = Shade
    }
}
technique Twice {
    pass A {
        FragmentProgram = Shade
    }
    pass B {
        CullMode = None
        FragmentProgram = Shade
    }
}
)";

// Gives each test a fresh null device, the effect above and a quad to draw. The null device
// records its draws, so the tests inspect states, textures and uniforms without rendering a pixel.
class EffectRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device_ = std::make_unique<NullGfxDevice>(64, 64);
        const std::string_view text(kEffect);
        effect_ =
            CreateEffect(*device_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
        ASSERT_NE(effect_, nullptr) << error;
        // Four vertices of 20 bytes: three position floats and two texture coordinates, 5 * 4
        // bytes each. DrawQuad passes the same stride.
        quad_ = device_->CreateVertexBuffer(4 * 20, Usage::WriteOnly, Fvf::Xyz | Fvf::Tex1, Pool::Managed);
        ASSERT_NE(quad_, nullptr);
    }

    // One draw of the quad; the record the device kept of it.
    DrawRecord DrawQuad() {
        // Touches neither render states, textures nor programs, so the record shows what the
        // effect or the test left on the device. If nothing was recorded, an empty record comes
        // back instead of reading past the list.
        device_->SetFVF(Fvf::Xyz | Fvf::Tex1);
        device_->SetStreamSource(0, quad_, 0, 20);
        device_->BeginScene();
        device_->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        device_->EndScene();
        return device_->Draws().empty() ? DrawRecord{} : device_->Draws().back();
    }

    // The values the last drawn program holds under `name`.
    std::vector<float> Uniform(const DrawRecord& draw, const std::string& name) {
        // A draw without a program gives a null pointer, which the cast passes on, so the result
        // is an empty list. The values are read from the program itself and not from the record,
        // so call this before changing them again.
        const auto* program = dynamic_cast<const NullProgram*>(draw.program);
        if (program == nullptr) return {};
        return program->Uniform(name).value_or(std::vector<float>{});
    }

    TexturePtr MakeTexture(Pool pool = Pool::Managed) {
        // A default-pool texture is made as a render target, the kind that blocks a device reset
        // while someone holds it.
        return device_->CreateTexture(4, 4, 1, pool == Pool::Default ? Usage::RenderTarget : Usage::None,
                                      Format::A8R8G8B8, pool);
    }

    // Declared first so that it is destroyed last, after the effect and the buffer that were
    // created from it.
    std::unique_ptr<NullGfxDevice> device_;
    std::shared_ptr<Effect> effect_;
    VertexBufferPtr quad_;
};

TEST_F(EffectRuntime, PassSetsItsStatesAndEndPutsTheDeviceBack) {
    const TexturePtr before = MakeTexture();
    const TexturePtr picture = MakeTexture();
    // Each value set here differs from what the pass sets, so both the change and the return to
    // the old value can be seen.
    device_->SetRenderState(RenderState::AlphaBlendEnable, false);
    device_->SetRenderState(RenderState::SrcBlend, Blend::One);
    device_->SetTexture(0, before);
    device_->SetSamplerState(0, SamplerState::AddressU, TextureAddress::Clamp);
    effect_->SetTexture("Picture", picture);

    ASSERT_EQ(effect_->Begin(), 1u);
    ASSERT_TRUE(effect_->BeginPass(0));
    const DrawRecord during = DrawQuad();
    EXPECT_NE(during.program, nullptr);
    EXPECT_EQ(during.Render(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(during.Render(RenderState::SrcBlend), static_cast<std::uint32_t>(Blend::SrcAlpha));
    EXPECT_EQ(during.textures[0], picture.get());
    EXPECT_EQ(during.textures[1], nullptr) << "an empty Mask leaves its stage without a texture";
    // Sampler states are read from the device, not from the draw record, so this has to happen
    // before End puts them back.
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::AddressU).Bits(),
              static_cast<std::uint32_t>(TextureAddress::Mirror));
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::MinFilter).Bits(),
              static_cast<std::uint32_t>(TextureFilter::Linear));
    effect_->EndPass();
    effect_->End();

    const DrawRecord after = DrawQuad();
    EXPECT_EQ(after.program, nullptr);
    EXPECT_EQ(after.Render(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(after.Render(RenderState::SrcBlend), static_cast<std::uint32_t>(Blend::One));
    EXPECT_EQ(after.textures[0], before.get());
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::AddressU).Bits(),
              static_cast<std::uint32_t>(TextureAddress::Clamp));
    // The test did not set this filter itself: Point is the device's own starting value, which End
    // has to restore as well.
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::MinFilter).Bits(),
              static_cast<std::uint32_t>(TextureFilter::Point));
}

TEST_F(EffectRuntime, ValuesReachTheProgramWithTheirDefaultsAndChanges) {
    // One float for a parameter of 2 * 4 = 8 is accepted and fills the front. The other seven read
    // as zero, which is also the default of a parameter declared without values.
    ASSERT_TRUE(effect_->SetFloatArray("weights", std::array{9.0f}));
    platform::math::Matrix4 transform = platform::math::Translation(1, 2, 3);
    ASSERT_TRUE(effect_->SetMatrix("transform", transform));
    ASSERT_EQ(effect_->Begin(), 1u);
    ASSERT_TRUE(effect_->BeginPass(0));
    DrawRecord draw = DrawQuad();
    EXPECT_EQ(Uniform(draw, "strength"), (std::vector<float>{0.5f}));
    EXPECT_EQ(Uniform(draw, "shift"), (std::vector<float>{0.1f, -0.2f}));
    EXPECT_EQ(Uniform(draw, "weights"), (std::vector<float>{9, 0, 0, 0, 0, 0, 0, 0}));
    // The matrix arrives as its 16 floats in storage order, not transposed.
    EXPECT_EQ(Uniform(draw, "transform"), std::vector<float>(transform.Data(), transform.Data() + 16));

    // Inside a running pass a new value reaches the program at once.
    ASSERT_TRUE(effect_->SetFloat("strength", 0.25f));
    draw = DrawQuad();
    EXPECT_EQ(Uniform(draw, "strength"), (std::vector<float>{0.25f}));
    effect_->EndPass();
    effect_->End();
}

TEST_F(EffectRuntime, SettersRefuseUnknownNamesAndOtherTypes) {
    const TexturePtr texture = MakeTexture();
    // An unknown name and a wrong type both give false without any other sign, so a caller who
    // ignores the result does not notice.
    EXPECT_FALSE(effect_->SetFloat("nothing", 1.0f));
    EXPECT_FALSE(effect_->SetFloat("Picture", 1.0f));
    EXPECT_FALSE(effect_->SetTexture("strength", texture));
    EXPECT_FALSE(effect_->SetMatrix("shift", platform::math::Matrix4::Identity()));
    // Three floats do not fit a float2, and an empty span is refused too. A shorter array is fine,
    // as the weights test shows.
    EXPECT_FALSE(effect_->SetFloatArray("shift", std::array{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(effect_->SetFloatArray("shift", std::span<const float>()));
    // Technique names are matched with their case, unlike the format's keywords. A refused name
    // leaves the current technique in place.
    EXPECT_FALSE(effect_->SetTechnique("main"));
    EXPECT_EQ(effect_->Technique(), "Main");
}

TEST_F(EffectRuntime, TechniquesAndPassesFollowTheirOrder) {
    EXPECT_FALSE(effect_->BeginPass(0)) << "a pass needs Begin first";
    ASSERT_TRUE(effect_->SetTechnique("Twice"));
    ASSERT_EQ(effect_->Begin(), 2u);
    // The second Begin reports 0 passes but does not disturb the first, so the passes below still
    // start.
    EXPECT_EQ(effect_->Begin(), 0u) << "Begin while begun";
    // Two passes make 0 and 1 the valid indices. Asking for 2 starts nothing, so pass 0 can still
    // begin.
    EXPECT_FALSE(effect_->BeginPass(2));
    ASSERT_TRUE(effect_->BeginPass(0));
    EXPECT_FALSE(effect_->BeginPass(1)) << "pass A is still running";
    effect_->EndPass();
    ASSERT_TRUE(effect_->BeginPass(1));
    EXPECT_EQ(device_->GetRenderState(RenderState::CullMode).Bits(), static_cast<std::uint32_t>(Cull::None));
    effect_->EndPass();
    effect_->End();
    // CCW is what the device started with; pass B's None must not outlive End.
    EXPECT_EQ(device_->GetRenderState(RenderState::CullMode).Bits(), static_cast<std::uint32_t>(Cull::CCW));
}

// The effect may hold a captured scene (a default-pool target); the device cannot be reset while
// anyone holds one, so losing the device must let go of it, also in the middle of a pass.
TEST_F(EffectRuntime, LosingTheDeviceReleasesTheTexturesItHolds) {
    TexturePtr target = MakeTexture(Pool::Default);
    ASSERT_NE(target, nullptr);
    // The first run binds the target through the parameter. The second also makes the effect save
    // it, because the test has put it on stage 0 by then, so the effect holds it in two ways.
    ASSERT_TRUE(effect_->SetTexture("Picture", target));
    ASSERT_EQ(effect_->Begin(), 1u);
    ASSERT_TRUE(effect_->BeginPass(0));
    effect_->EndPass();
    effect_->End();
    device_->SetTexture(0, target);  // the pass below saves this to put it back at End
    ASSERT_EQ(effect_->Begin(), 1u);
    ASSERT_TRUE(effect_->BeginPass(0));
    // With the device's binding and the test's own pointer gone, the effect is the last holder.
    // The refused reset just below proves that it still holds the target.
    device_->SetTexture(0, nullptr);
    target.reset();
    EXPECT_FALSE(device_->Reset(64, 64));

    // Called with the pass still running and no EndPass or End. It must drop both the parameter's
    // texture and the saved one, and also close the run, or the Begin after the reset would return
    // 0.
    effect_->OnLostDevice();
    EXPECT_TRUE(device_->Reset(64, 64));
    effect_->OnResetDevice();
    EXPECT_EQ(effect_->Begin(), 1u) << "the effect is usable again after the reset";
    EXPECT_TRUE(effect_->BeginPass(0));
    effect_->End();
}

}  // namespace
