// The picture layer on the null device: document form, placement and camera, picture reloading,
// the scene capture hand-over, and pictures that did not load.

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string_view>

#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "render/scene_camera.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device_null.h"
#include "support/null_device_test.h"
#include "support/scene_fixtures.h"
#include "support/test_items.h"

namespace {

using namespace platform::gfx;

// Tests keep references to context_.camera and context_.placement. The layer writes both in place,
// so a reference taken once shows the values left by the latest call.
class PictureLayerTest : public test_support::NullDeviceTest<1600, 1200> {
protected:
    // Loads the slides and prepares the first; its layer fits the back buffer.
    PictureLayer& Load(const std::vector<SlideSetup>& slides) {
        // The order matters: the slide comes out of the loaded document, and it is prepared and
        // activated before its layer is handed out. The list needs at least one slide, because
        // front() of an empty vector is undefined; a default slide is written {{}}.
        LoadDocument(PictureDocumentBytes(slides));
        slide_ = document_.slideShow->slides.front().get();
        slide_->Prepare(context_);
        slide_->Activate(context_);
        return *slide_->layer;
    }

    // Points into document_, which owns the slide. It stays null in a test that loads its document
    // without Load.
    Slide* slide_ = nullptr;
};

TEST_F(PictureLayerTest, StretchFillsTheTargetButPublishesTheFittedPlacement) {
    PictureLayer& layer = Load({{.pictureWidth = 100, .pictureHeight = 100}});
    ASSERT_EQ(layer.PictureWidth(), 100u);
    layer.SetStretch(context_, true);
    const SceneCamera& camera = context_.camera;
    // Stretch scales each axis on its own: 1600 / 100 = 16 across and 1200 / 100 = 12 down.
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[0][0], 16.0f);
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[1][1], 12.0f);
    const PicturePlacement& placement = context_.placement;
    // The published placement uses the smaller scale, 12, for both axes: the picture is 1200 wide
    // and starts at (1600 - 1200) / 2 = 200.
    EXPECT_FLOAT_EQ(placement.Left(), 200.0f);
    EXPECT_FLOAT_EQ(placement.Right() - placement.Left(), 1200.0f);
    EXPECT_FLOAT_EQ(placement.scaleX, 1.0f);
    EXPECT_EQ(placement.pictureHeight, 100u);

    // No bars in stretch mode; in fit mode the two side bars are drawn.
    const auto before = device_->Stats().drawCalls;
    device_->BeginScene();
    layer.DrawBars(context_);
    EXPECT_EQ(device_->Stats().drawCalls, before);
    layer.SetStretch(context_, false);
    layer.DrawBars(context_);
    device_->EndScene();
    // The count still starts from before the stretch call, which added nothing, so all four draw
    // calls belong to the two side bars.
    EXPECT_EQ(device_->Stats().drawCalls, before + 4);
}

// Fill covers the target, cropping top and bottom evenly, and publishes the filled placement, so
// a point of the picture keeps its place under the window; no bars. Stretch then wins over fill,
// and fit brings the bars back.
TEST_F(PictureLayerTest, FillCoversTheTargetAndPublishesTheCroppedPlacement) {
    PictureLayer& layer = Load({{.pictureWidth = 100, .pictureHeight = 100}});
    layer.SetScaling(context_, PictureScaling::Fill);
    EXPECT_EQ(layer.Scaling(), PictureScaling::Fill);
    EXPECT_FALSE(layer.Stretch());
    const SceneCamera& camera = context_.camera;
    // Fill takes the larger of the two scales, 16, for both axes. The picture becomes 1600 high,
    // 400 more than the target, so 200 is cut at the top and 200 at the bottom: it runs from -200
    // to 1400.
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[0][0], 16.0f);
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[1][1], 16.0f);
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[3][1], -200.0f);
    const PicturePlacement& placement = context_.placement;
    EXPECT_FLOAT_EQ(placement.Top(), -200.0f);
    EXPECT_FLOAT_EQ(placement.Bottom(), 1400.0f);
    // The inverse mapping takes off the offset and divides by the scale: 800 / 16 = 50 and (600 +
    // 200) / 16 = 50.
    const auto centre = placement.WindowToPicture(800.0f, 600.0f);
    ASSERT_TRUE(centre);
    EXPECT_FLOAT_EQ(centre->x, 50.0f);
    EXPECT_FLOAT_EQ(centre->y, 50.0f);
    // (0 + 200) / 16 = 12.5 of the picture's 100 rows.
    EXPECT_FLOAT_EQ(placement.WindowToPicture(800.0f, 0.0f)->y, 12.5f) << "the top eighth is cropped";

    // Counts by difference, so draws made earlier in the test do not matter and the helper can be
    // called after each change of scaling.
    const auto drawsOfBars = [&] {
        const auto before = device_->Stats().drawCalls;
        device_->BeginScene();
        layer.DrawBars(context_);
        device_->EndScene();
        return device_->Stats().drawCalls - before;
    };
    EXPECT_EQ(drawsOfBars(), 0u);
    layer.SetScaling(context_, PictureScaling::Stretch);
    EXPECT_EQ(layer.Scaling(), PictureScaling::Stretch);
    // The fitted picture takes the whole height of 1200, so its top is 0. The reference from above
    // already shows the new placement.
    EXPECT_FLOAT_EQ(placement.Top(), 0.0f) << "the fitted placement again";
    layer.SetScaling(context_, PictureScaling::Fit);
    EXPECT_EQ(drawsOfBars(), 4u);
}

TEST_F(PictureLayerTest, ResizeToASmallerTargetScalesThePlacementToTheBackBuffer) {
    PictureLayer& layer = Load({{.pictureWidth = 100, .pictureHeight = 100}});
    layer.Resize(context_, 800, 600);
    const PicturePlacement& placement = context_.placement;
    // The matrix works in the 800 x 600 target, the placement in back buffer pixels. Fitting gives
    // a scale of 600 / 100 = 6 and a left edge of 100; the factor 1600 / 800 = 2 turns that edge
    // into 200.
    EXPECT_FLOAT_EQ(placement.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(placement.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(placement.Left(), 200.0f);
    EXPECT_FLOAT_EQ(context_.camera.pictureMatrix.m[0][0], 6.0f);
}

TEST_F(PictureLayerTest, ChangingThePictureLinkReloadsAndRefits) {
    // The second slide is there for its picture, which the first slide's layer is switched to
    // below.
    LoadDocument(PictureDocumentBytes({{.pictureWidth = 100, .pictureHeight = 100},
                                       {.pictureWidth = 200, .pictureHeight = 50}}));
    PictureLayer& layer = *document_.slideShow->slides[0]->layer;
    // The slide is neither prepared nor activated here, so the layer gets its device and its
    // target size by hand.
    layer.OnCreateDevice(context_);
    layer.Resize(context_, 1600, 1200);
    layer.imageLink.name = u"picture-1.png";
    // Notify follows the new name, and the new size is expected as soon as it returns.
    layer.imageLink.Notify(nullptr);
    EXPECT_EQ(layer.PictureWidth(), 200u);
    EXPECT_EQ(layer.PictureHeight(), 50u);
    // 200 x 50 fits at 1600 / 200 = 8 and is then 400 high, which leaves (1200 - 400) / 2 = 400
    // above it.
    EXPECT_FLOAT_EQ(context_.placement.Top(), 400.0f);
}

TEST_F(PictureLayerTest, RecordVersionOneKeepsTheLibraryPicture) {
    std::vector<std::uint8_t> bytes;
    {
        ArchiveWriter archive(bytes);
        FieldWalk walk(archive, FieldWalk::Direction::Write);
        PictureLayer layer;
        // Set before the walk, so that the record is written as version 1.
        layer.SetRecordVersion(1);
        layer.imageLink.name = u"ignored.jpg";
        layer.WalkRecord(walk);
    }
    ResourceBuffer buffer(bytes);
    ArchiveReader archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read);
    const auto layer = ReadLayerItem(walk);
    ASSERT_NE(layer, nullptr);
    // The name given before writing does not come back: a version 1 record reads as the library
    // picture whatever the link held.
    EXPECT_EQ(layer->imageLink.name, u"common_res.dll");
    EXPECT_EQ(layer->imageLink.stamp, 5);  // the library's landscape
    // The reader must use up exactly what the writer produced; bytes left over would put whatever
    // follows the record out of step.
    EXPECT_EQ(buffer.Remaining(), 0u);
}

TEST_F(PictureLayerTest, PictureThatDidNotLoadDrawsNothingAndStaysFinite) {
    PictureLayer& layer = Load({{}});
    layer.imageLink.name = u"nowhere.png";
    layer.imageLink.Notify(nullptr);
    EXPECT_EQ(layer.PictureWidth(), 0u);
    // With a picture width of 0 a plain 1600 / 0 would be infinite, so the layer has to treat an
    // empty picture apart when it builds the matrix.
    layer.SetStretch(context_, true);
    EXPECT_TRUE(std::isfinite(context_.camera.pictureMatrix.m[0][0]));
    const auto before = device_->Stats().drawCalls;
    device_->BeginScene();
    layer.DrawPicture(context_);
    device_->EndScene();
    EXPECT_EQ(device_->Stats().drawCalls, before);
}

// Objects draw from the last to the first; each that reads the scene takes one hand-over: the
// later ones a flipped capture, the earliest the capture's end.
TEST_F(PictureLayerTest, CaptureHandOverFollowsTheDrawingOrder) {
    PictureLayer& layer = Load({{.readers = {true, false, true}}});
    // The log is shared by all test objects and outlives a test, so entries from before this
    // render are dropped first.
    TestRenderableLog().clear();
    device_->BeginScene();
    // The temporary quad lives until the end of the full expression, and so through the whole
    // Render call.
    slide_->Render(context_, *std::make_unique<ColourQuad>());
    device_->EndScene();
    EXPECT_EQ(TestRenderableLog(), (std::vector<std::string>{"object 2 render", "object 1 render", "object 0 render"}));
    auto& objects = slide_->renderables;
    const auto& last = static_cast<TestRenderable&>(*objects[2]).lastScene;
    const auto& middle = static_cast<TestRenderable&>(*objects[1]).lastScene;
    const auto& first = static_cast<TestRenderable&>(*objects[0]).lastScene;
    ASSERT_NE(last, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(last, first);
    EXPECT_NE(last, layer.GetPictureQuad().texture);
    // The object that does not read the scene is given the plain picture texture, not a capture.
    EXPECT_EQ(middle, layer.GetPictureQuad().texture);
    EXPECT_FALSE(layer.Capturing());
    // Once the earliest reader has been served the back buffer must be the target again, or later
    // drawing would land in the capture.
    EXPECT_EQ(device_->GetRenderTarget(0), device_->GetBackBuffer());
}

// Both techniques share the program and the texture; only Clipped has ClipToAlphaOf, so a
// difference in the scissor comes from that line alone.
constexpr std::string_view kMaskedEffect = R"(lumoraplay-effect 1
texture Mask
sampler MaskSampler {
    Texture = Mask
    AddressU = Clamp
    AddressV = Clamp
}
fragment Shade <<<
void main() { lp_FragColor = texture(MaskSampler, lp_StageCoord0.xy); }
>>>
technique Clipped {
    pass P0 {
        ClipToAlphaOf = Mask
        FragmentProgram = Shade
    }
}
technique Whole {
    pass P0 {
        FragmentProgram = Shade
    }
}
)";

// A 10 x 10 mask opaque in columns 5..9 and rows 6..9 and transparent elsewhere.
TexturePtr CornerMask(GfxDevice& device, bool opaque) {
    TexturePtr mask = device.CreateTexture(10, 10, 1, Usage::None, Format::A8, Pool::Managed);
    const std::optional<LockedRect> locked = mask->LockRect(0);
    for (std::uint32_t y = 0; y < 10; ++y) {
        // A8 holds one byte a texel. Rows are stepped by the pitch, which may be larger than the
        // 10 bytes of a row: texel (5, 6) lies at 6 * pitch + 5.
        for (std::uint32_t x = 0; x < 10; ++x) locked->bits[y * locked->pitch + x] = (opaque && x >= 5 && y >= 6) ? 255 : 0;
    }
    mask->UnlockRect(0);
    return mask;
}

// The 100 x 100 picture fits the 1600 x 1200 target at 12 pixels a texel from x = 200. The mask's
// block reaches from texture coordinate 0.45 (u) and 0.55 (v), half a texel before its first
// texels, to the far edges: pixel centres 739.5 and 659.5 to 1399.5 and 1199.5, one pixel wider.
TEST_F(PictureLayerTest, EffectPassIsScissoredToItsMask) {
    PictureLayer& layer = Load({{.pictureWidth = 100, .pictureHeight = 100}});
    layer.SetStretch(context_, false);
    std::string error;
    auto effect = platform::effect::CreateEffect(
        *device_, std::span(reinterpret_cast<const std::uint8_t*>(kMaskedEffect.data()), kMaskedEffect.size()), error);
    ASSERT_NE(effect, nullptr) << error;
    auto& device = static_cast<NullGfxDevice&>(*device_);
    // Draws one scene with a fresh mask and returns its draws. The scissor test must be off again
    // afterwards, or it would cut whatever is drawn next.
    const auto drawEffect = [&](const char* technique, bool opaque) {
        effect->SetTechnique(technique);
        effect->SetTexture("Mask", CornerMask(device, opaque));
        device.BeginScene();
        layer.DrawEffectQuad(context_, layer.GetPictureQuad(), *effect);
        device.EndScene();
        EXPECT_FALSE(device.GetRenderState(RenderState::ScissorTestEnable).AsBool()) << "left off";
        return device.Draws();
    };

    const auto clipped = drawEffect("Clipped", true);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(clipped[0].Render(RenderState::ScissorTestEnable), 1u);
    // Widened by a pixel the block runs from 738.5 and 658.5 to 1400.5 and 1200.5. The near edges
    // round down to 738 and 658, the right edge up to 1401, and the bottom stops at the target's
    // 1200.
    EXPECT_EQ(clipped[0].scissor, (ScissorRect{738, 658, 1401, 1200}));

    const auto whole = drawEffect("Whole", true);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].Render(RenderState::ScissorTestEnable), 0u);

    // A fully transparent mask has no block to clip to, so the draw is left out altogether instead
    // of being issued with an empty scissor.
    EXPECT_TRUE(drawEffect("Clipped", false).empty()) << "a mask with no alpha: nothing to draw";
}

// A preview of a fixed size: the picture stretched over all of it, with its placement published.
TEST_F(PictureLayerTest, FixedSizeViewCoversTheWholeSizeUntilItEnds) {
    PictureLayer& layer = Load({{.pictureWidth = 100, .pictureHeight = 50}});
    layer.BeginFixedSizeView(context_, {800, 600});
    EXPECT_TRUE(layer.Stretch());
    const PicturePlacement& placement = context_.placement;
    // Unlike after Resize, the placement stays in the pixels of the given size: the right edge is
    // 800, not the back buffer's 1600.
    EXPECT_EQ(placement.Left(), 0.0f);
    EXPECT_EQ(placement.Right(), 800.0f);
    EXPECT_EQ(placement.Bottom(), 600.0f);
    // 800 / 100 = 8 across and 600 / 50 = 12 down.
    EXPECT_FLOAT_EQ(context_.camera.pictureMatrix.m[0][0], 8.0f);
    EXPECT_FLOAT_EQ(context_.camera.pictureMatrix.m[1][1], 12.0f);
    layer.EndFixedSizeView();
    // The view turned stretch on by itself, so ending it has to bring back the earlier setting.
    EXPECT_FALSE(layer.Stretch());
}

class CapturingLayer final : public ::PictureLayer {
public:
    // Asks for the capture to go on after the last reading object, so it ends only when
    // EndSceneCapture is called.
    bool NeedsSceneCapture() const override { return true; }
};

TEST_F(PictureLayerTest, VariantThatPostProcessesKeepsTheCaptureRunning) {
    // The returned reference is not kept, because the slide's layer is replaced below.
    Load({{.readers = {true}}});
    auto variant = std::make_shared<CapturingLayer>();
    // The same link makes the variant load the picture the slide already uses.
    variant->imageLink.name = slide_->layer->imageLink.name;
    variant->imageLink.stamp = slide_->layer->imageLink.stamp;
    slide_->layer = variant;
    slide_->Activate(context_);
    // Prepare ran with the former layer, so the variant still needs its device resources.
    variant->OnCreateDevice(context_);
    device_->BeginScene();
    slide_->Render(context_, *std::make_unique<ColourQuad>());
    // With the plain layer the capture is over once Render returns; here it must still be running
    // after the only reader.
    EXPECT_TRUE(variant->Capturing());
    EXPECT_NE(static_cast<TestRenderable&>(*slide_->renderables[0]).lastScene, nullptr);
    // Ended by hand inside the scene, which puts the back buffer in place as the target again.
    variant->EndSceneCapture(context_, false);
    device_->EndScene();
    EXPECT_EQ(device_->GetRenderTarget(0), device_->GetBackBuffer());
}

}  // namespace
