// Screen effects as a slide plays them, on the null device: the brush takes its mask and effect
// program from the document, draws the picture quad through the technique its background flag
// chooses with the constants of its kind, and reads the captured scene when it asks for it.

#include <gtest/gtest.h>

#include "effects/background_copy_effect.h"
#include "effects/effect_brush.h"
#include "effects/light_effect.h"
#include "effects/waves_effect.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device_null.h"
#include "sample_scene.h"
#include "render/frame_context.h"
#include "scene/scene_document.h"
#include "support/effect_scenes.h"

namespace {

using namespace platform::gfx;
using namespace effect_scene;

class BrushOnLayer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device_ = std::unique_ptr<NullGfxDevice>(
            static_cast<NullGfxDevice*>(CreateDevice(Backend::Null, {1600, 1200, nullptr}, error).release()));
        ASSERT_NE(device_, nullptr) << error;
        context_.device = device_.get();
    }
    void TearDown() override {
        document_ = {};
        resources_.reset();
    }

    // Reads the document, resolves its resources and takes its first slide.
    void Read(const std::vector<std::uint8_t>& bytes) {
        document_ = LoadSceneDocument(bytes);
        resources_ = std::make_unique<ResourceResolver>(*document_.resources, device_.get());
        context_.resources = resources_.get();
        slide_ = document_.slideShow->slides.front().get();
    }

    // Loads the document and prepares its slide.
    Slide& Load(const std::vector<std::uint8_t>& bytes) {
        Read(bytes);
        slide_->Prepare(context_);
        slide_->Activate(context_);
        return *slide_;
    }
    Slide& Load(std::vector<std::unique_ptr<Generator>> generators) {
        return Load(EffectSceneBytes(MakePicture(64, 64, [](auto, auto) { return 0x336699u; }), std::move(generators)));
    }

    EffectBrush& Brush(std::size_t index) { return dynamic_cast<EffectBrush&>(*slide_->renderables.at(index)); }
    const TexturePtr& Picture() { return slide_->layer->GetPictureQuad().texture; }

    // The draws of one frame at `time` that ran an effect program, in order.
    std::vector<DrawRecord> EffectDraws(float time) {
        context_.time = time;
        slide_->Update(context_);
        device_->BeginScene();
        ColourQuad fade;
        slide_->Render(context_, fade);
        device_->EndScene();
        std::vector<DrawRecord> draws;
        for (const DrawRecord& draw : device_->Draws()) {
            if (draw.program != nullptr) draws.push_back(draw);
        }
        return draws;
    }

    static std::vector<float> Uniform(const DrawRecord& draw, const std::string& name) {
        return static_cast<const NullProgram*>(draw.program)->Uniform(name).value_or(std::vector<float>{});
    }

    std::unique_ptr<NullGfxDevice> device_;
    SceneDocument document_;
    std::unique_ptr<ResourceResolver> resources_;
    FrameContext context_;
    Slide* slide_ = nullptr;
};

template <class X>
std::unique_ptr<X> Effect(const Guid& mask, std::int32_t useBackground = 0) {
    auto effect = std::make_unique<X>();
    UseMask(*effect, mask);
    effect->useBackground.StoredValue() = useBackground;
    return effect;
}

std::vector<std::unique_ptr<Generator>> List(std::unique_ptr<Generator> a,
                                                        std::unique_ptr<Generator> b = nullptr) {
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(std::move(a));
    if (b) generators.push_back(std::move(b));
    return generators;
}

TEST_F(BrushOnLayer, WavesDrawThePictureThroughMainWithTheirConstantsMaskAndPicture) {
    Load(List(Effect<WavesEffect>(kLeftHalfMask)));
    EffectBrush& brush = Brush(0);
    ASSERT_NE(brush.Effect().EffectObject(), nullptr) << "the document's copy of effect 77";
    ASSERT_NE(brush.Effect().MaskTexture(), nullptr);
    EXPECT_FALSE(brush.NeedsBackground());

    const auto draws = EffectDraws(0.1f);  // clock 0.1 x 25 = 2.5, "time" 0.2
    ASSERT_EQ(draws.size(), 1u);
    const DrawRecord& draw = draws[0];
    EXPECT_EQ(brush.Effect().EffectObject()->Technique(), "Main");
    EXPECT_EQ(draw.target, device_->GetBackBuffer().get()) << "no capture for an effect over the picture";
    EXPECT_EQ(draw.Render(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(draw.textures[0], Picture().get()) << "\"Background\" is the picture";
    EXPECT_EQ(draw.textures[1], brush.Effect().MaskTexture().get());
    EXPECT_EQ(draw.primitives, 2u);
    EXPECT_NEAR(Uniform(draw, "time").at(0), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(Uniform(draw, "amplitude").at(0), 0.0125f);
    EXPECT_FLOAT_EQ(Uniform(draw, "frequency").at(0), 38.46154f);
    EXPECT_EQ(Uniform(draw, "direction").at(0), -1.0f);
    EXPECT_EQ(Uniform(draw, "direction_n").at(1), 1.0f);
}

TEST_F(BrushOnLayer, NonZeroBackgroundFlagChoosesMainFXAndTheCapturedScene) {
    for (const std::int32_t flag : {1, -1}) {
        SCOPED_TRACE(flag);
        Load(List(Effect<LightEffect>(kLeftHalfMask, flag)));
        EffectBrush& brush = Brush(0);
        EXPECT_TRUE(brush.NeedsBackground());
        const auto draws = EffectDraws(0.0f);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(brush.Effect().EffectObject()->Technique(), "MainFX");
        EXPECT_EQ(draws[0].Render(RenderState::AlphaBlendEnable), 0u);
        EXPECT_NE(draws[0].textures[0], nullptr);
        EXPECT_NE(draws[0].textures[0], Picture().get()) << "\"Background\" is the captured scene";
        EXPECT_EQ(draws[0].target, device_->GetBackBuffer().get()) << "the last capture ends before the effect draws";
        EXPECT_FLOAT_EQ(Uniform(draws[0], "multiplier").at(0), 0.19999999f);
        EXPECT_FALSE(slide_->layer->Capturing());
    }
}

TEST_F(BrushOnLayer, TwoBackgroundReadersGetAFlippedCaptureThenTheEndOfTheCapture) {
    Load(List(Effect<BackgroundCopyEffect>(kLeftHalfMask, 1), Effect<BackgroundCopyEffect>(kRightHalfMask, 1)));
    const auto draws = EffectDraws(0.0f);
    ASSERT_EQ(draws.size(), 2u);
    // The later one in the list draws first, into the other capture texture.
    EXPECT_NE(draws[0].target, device_->GetBackBuffer().get());
    EXPECT_EQ(draws[1].target, device_->GetBackBuffer().get());
    EXPECT_NE(draws[0].textures[0], draws[1].textures[0]);
    EXPECT_NE(draws[1].textures[0], Picture().get());
}

TEST_F(BrushOnLayer, MaskIsSharedByReferenceAndSettingItAgainChangesNothing) {
    Load(List(Effect<WavesEffect>(kLeftHalfMask)));
    const TexturePtr mask = resources_->Mask(kLeftHalfMask);
    ASSERT_NE(mask, nullptr);
    ScreenEffect& effect = Brush(0).Effect();
    EXPECT_EQ(effect.MaskTexture(), mask);
    const long held = mask.use_count();
    effect.SetMaskTexture(mask);
    EXPECT_EQ(mask.use_count(), held);
    {
        const auto copy = effect.Clone();
        EXPECT_EQ(mask.use_count(), held + 1) << "a copy adds one reference";
    }
    EXPECT_EQ(mask.use_count(), held) << "destroying the copy releases it";
    slide_->renderables.clear();
    EXPECT_EQ(mask.use_count(), held - 1) << "destroying the brush releases its copy's";
}

TEST_F(BrushOnLayer, UnknownMaskLeavesTheMaskEmptyAndTheEffectStillDraws) {
    Load(List(Effect<WavesEffect>(ParseGuid(u"{00000000-0000-0000-0000-00000000002A}"))));
    EXPECT_EQ(Brush(0).Effect().MaskTexture(), nullptr);
    const auto draws = EffectDraws(0.0f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[1], nullptr);
}

TEST_F(BrushOnLayer, DocumentItemStaysAsReadWhileItsCopyGetsMaskAndProgram) {
    const auto bytes = EffectSceneBytes(MakePicture(8, 8, [](auto, auto) { return 0u; }),
                                        List(Effect<WavesEffect>(kLeftHalfMask)));
    Read(bytes);
    slide_->layer->OnCreateDevice(context_);
    auto& read = dynamic_cast<ScreenEffect&>(*slide_->generators.front());
    const auto object = read.CreateObject(context_);
    EXPECT_EQ(read.MaskTexture(), nullptr);
    EXPECT_EQ(read.EffectObject(), nullptr);
    auto& brush = dynamic_cast<EffectBrush&>(*object);
    EXPECT_NE(&brush.Effect(), &read);
    EXPECT_NE(brush.Effect().MaskTexture(), nullptr);
}

// A document made for the original platform carries compiled Direct3D code for effect 77: the
// shared library's effect of that number plays instead.
TEST_F(BrushOnLayer, CompiledEffectInTheDocumentIsReplacedByTheLibrarys) {
    Load(SampleSceneDocument({.compiledWavesEffect = true}));
    ASSERT_EQ(slide_->renderables.size(), 3u);
    EffectBrush& brush = Brush(0);
    EXPECT_EQ(brush.Effect().name, u"Wave brush");
    ASSERT_NE(brush.Effect().EffectObject(), nullptr);
    EXPECT_NE(brush.Effect().EffectObject()->Description().FindParameter("direction_n"), nullptr);
    EXPECT_NE(brush.Effect().MaskTexture(), nullptr);
    EXPECT_EQ(EffectDraws(0.0f).size(), 1u);
}

}  // namespace
