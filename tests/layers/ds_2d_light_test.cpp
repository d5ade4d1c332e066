// The picture layer on the null device: document form, placement and camera, picture reloading,
// the scene capture hand-over, and pictures that did not load.

#include <gtest/gtest.h>

#include <cmath>

#include "document/iof_reader.h"
#include "document/iof_writer.h"
#include "layers/scene_camera.h"
#include "support/null_device_test.h"
#include "support/scene_fixtures.h"
#include "support/test_items.h"

namespace {

using namespace platform::gfx;

// Checks what the picture layer publishes and draws as its picture, size and mode change. Load
// builds a document, then prepares and activates its first slide, whose layer the tests drive
// directly. Results are read from the current camera and the current placement, which are reached
// without naming a layer, and from the null device's draw-call count and render target. The
// capture tests render the whole slide and look at the texture each object was given.
class PictureLayer : public test_support::NullDeviceTest<1600, 1200> {
protected:
    // Loads the slides and prepares the first; its layer fits the back buffer.
    DS_2D_Light& Load(const std::vector<SlideSetup>& slides) {
        // Replacing the document ends the life of earlier slides, so a layer reference from a
        // previous call must not be used afterwards.
        document_ = LoadSceneDocument(PictureDocumentBytes(slides));
        slide_ = document_.slideShow->slides.front().get();
        slide_->Prepare();
        slide_->Activate();
        return *slide_->layer;
    }

    // Points into document_ without owning the slide; it stays null in tests that do not call
    // Load.
    DS_SlideContainer* slide_ = nullptr;
};

TEST_F(PictureLayer, StretchFillsTheTargetButPublishesTheFittedPlacement) {
    DS_2D_Light& layer = Load({{.pictureWidth = 100, .pictureHeight = 100}});
    ASSERT_EQ(layer.PictureWidth(), 100u);
    layer.SetStretch(true);
    const SceneCamera& camera = CurrentSceneCamera();
    // The camera stretches, 1600 / 100 = 16 and 1200 / 100 = 12, while the placement below is
    // still the fitted square, 1200 wide from x = 200.
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[0][0], 16.0f);
    EXPECT_FLOAT_EQ(camera.pictureMatrix.m[1][1], 12.0f);
    const PicturePlacement& placement = CurrentPicturePlacement();
    EXPECT_FLOAT_EQ(placement.Left(), 200.0f);
    EXPECT_FLOAT_EQ(placement.Right() - placement.Left(), 1200.0f);
    EXPECT_FLOAT_EQ(placement.scaleX, 1.0f);
    EXPECT_EQ(placement.pictureHeight, 100u);

    // No bars in stretch mode; in fit mode the two side bars are drawn.
    const auto before = device_->Stats().drawCalls;
    device_->BeginScene();
    layer.DrawBars();
    EXPECT_EQ(device_->Stats().drawCalls, before);
    layer.SetStretch(false);
    layer.DrawBars();
    device_->EndScene();
    // The stretched call added nothing, so all four draw calls belong to the two bars of fit mode.
    EXPECT_EQ(device_->Stats().drawCalls, before + 4);
}

TEST_F(PictureLayer, ResizeToASmallerTargetScalesThePlacementToTheBackBuffer) {
    DS_2D_Light& layer = Load({{.pictureWidth = 100, .pictureHeight = 100}});
    layer.Resize(800, 600);
    const PicturePlacement& placement = CurrentPicturePlacement();
    EXPECT_FLOAT_EQ(placement.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(placement.scaleY, 2.0f);
    // In 800 x 600 the picture is fitted to x 100..700, and the scale of 2 puts its left edge at
    // 200 on the back buffer.
    EXPECT_FLOAT_EQ(placement.Left(), 200.0f);
    // The matrix stays in the smaller target's pixels: 600 / 100 = 6, not the 12 that back-buffer
    // pixels would give.
    EXPECT_FLOAT_EQ(CurrentSceneCamera().pictureMatrix.m[0][0], 6.0f);
}

TEST_F(PictureLayer, ChangingThePictureLinkReloadsAndRefits) {
    document_ = LoadSceneDocument(PictureDocumentBytes({{.pictureWidth = 100, .pictureHeight = 100},
                                                        {.pictureWidth = 200, .pictureHeight = 50}}));
    DS_2D_Light& layer = *document_.slideShow->slides[0]->layer;
    // This test skips Load, so it must create the layer's device objects and give it a size
    // itself.
    layer.OnCreateDevice();
    layer.Resize(1600, 1200);
    // This name resolves to the second slide's picture, 200 x 50.
    layer.imageLink.name = u"picture-1.png";
    layer.imageLink.Notify(nullptr);
    EXPECT_EQ(layer.PictureWidth(), 200u);
    EXPECT_EQ(layer.PictureHeight(), 50u);
    // The scale is 1600 / 200 = 8, the height 400 and the top margin (1200 - 400) / 2 = 400.
    EXPECT_FLOAT_EQ(CurrentPicturePlacement().Top(), 400.0f);
}

TEST_F(PictureLayer, RecordVersionOneKeepsTheLibraryPicture) {
    std::vector<std::uint8_t> bytes;
    {
        DS_IOF_W archive(bytes);
        FieldWalk walk(archive, FieldWalk::Direction::Write);
        DS_2D_Light layer;
        layer.SetRecordVersion(1);
        // A version-1 record does not bring this name back: the layer read below has the library's
        // default picture instead.
        layer.imageLink.name = u"ignored.jpg";
        layer.WalkRecord(walk);
    }
    ResourceBuffer buffer(bytes);
    DS_IOF_R<ResourceBuffer> archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read);
    const auto layer = ReadLayerItem(walk);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->imageLink.name, u"common_res.dll");
    EXPECT_EQ(layer->imageLink.stamp, DS_2D_Light::kDefaultPicture);
    // The reader must use up exactly what the writer produced, or whatever follows in a document
    // would be read from the wrong place.
    EXPECT_EQ(buffer.Remaining(), 0u);
}

TEST_F(PictureLayer, PictureThatDidNotLoadDrawsNothingAndStaysFinite) {
    DS_2D_Light& layer = Load({{}});
    layer.imageLink.name = u"nowhere.png";
    layer.imageLink.Notify(nullptr);
    EXPECT_EQ(layer.PictureWidth(), 0u);
    // A width of 0 is the divisor of the stretched scale, so the matrix must be guarded against
    // it.
    layer.SetStretch(true);
    EXPECT_TRUE(std::isfinite(CurrentSceneCamera().pictureMatrix.m[0][0]));
    const auto before = device_->Stats().drawCalls;
    device_->BeginScene();
    layer.DrawPicture();
    device_->EndScene();
    EXPECT_EQ(device_->Stats().drawCalls, before);
}

// Objects draw from the last to the first; each that reads the scene takes one hand-over: the
// later ones a flipped capture, the earliest the capture's end.
TEST_F(PictureLayer, CaptureHandOverFollowsTheDrawingOrder) {
    DS_2D_Light& layer = Load({{.readers = {true, false, true}}});
    TestRenderableLog().clear();
    device_->BeginScene();
    // The temporary quad lives until the end of this statement, which covers the whole call.
    slide_->Render(*std::make_unique<ColourQuad>());
    device_->EndScene();
    EXPECT_EQ(TestRenderableLog(), (std::vector<std::string>{"object 2 render", "object 1 render", "object 0 render"}));
    auto& objects = slide_->renderables;
    const auto& last = static_cast<TestRenderable&>(*objects[2]).lastScene;
    const auto& middle = static_cast<TestRenderable&>(*objects[1]).lastScene;
    const auto& first = static_cast<TestRenderable&>(*objects[0]).lastScene;
    ASSERT_NE(last, nullptr);
    ASSERT_NE(first, nullptr);
    // Objects 2 and 0 read the scene and get two different textures, neither of them null. Object
    // 1 does not read it and is left with the layer's own picture.
    EXPECT_NE(last, first);
    EXPECT_NE(last, layer.GetPictureQuad().texture);
    EXPECT_EQ(middle, layer.GetPictureQuad().texture);
    EXPECT_FALSE(layer.Capturing());
    // Once the earliest object has its scene, drawing must be back on the back buffer, or later
    // output would land in a capture texture.
    EXPECT_EQ(device_->GetRenderTarget(0), device_->GetBackBuffer());
}

// A preview of a fixed size: the picture stretched over all of it, with its placement published.
TEST_F(PictureLayer, FixedSizeViewCoversTheWholeSizeUntilItEnds) {
    DS_2D_Light& layer = Load({{.pictureWidth = 100, .pictureHeight = 50}});
    layer.BeginFixedSizeView({800, 600});
    EXPECT_TRUE(layer.Stretch());
    const PicturePlacement& placement = CurrentPicturePlacement();
    EXPECT_EQ(placement.Left(), 0.0f);
    // The right edge is 800, in the view's own pixels; unlike after Resize, nothing is scaled up
    // to the 1600-pixel back buffer.
    EXPECT_EQ(placement.Right(), 800.0f);
    EXPECT_EQ(placement.Bottom(), 600.0f);
    EXPECT_FLOAT_EQ(CurrentSceneCamera().pictureMatrix.m[0][0], 8.0f);
    EXPECT_FLOAT_EQ(CurrentSceneCamera().pictureMatrix.m[1][1], 12.0f);
    layer.EndFixedSizeView();
    EXPECT_FALSE(layer.Stretch());
}

// Asks for the capture to go on after the last object that reads the scene.
class CapturingLayer final : public DS_2D_Light {
public:
    bool NeedsSceneCapture() const override { return true; }
};

TEST_F(PictureLayer, VariantThatPostProcessesKeepsTheCaptureRunning) {
    Load({{.readers = {true}}});
    auto variant = std::make_shared<CapturingLayer>();
    // The link is copied while the slide still holds its old layer, so the variant shows the same
    // picture.
    variant->imageLink.name = slide_->layer->imageLink.name;
    variant->imageLink.stamp = slide_->layer->imageLink.stamp;
    slide_->layer = variant;
    slide_->Activate();
    // The variant was not there when Load prepared the slide, so its device objects have to be
    // created before rendering.
    variant->OnCreateDevice();
    device_->BeginScene();
    slide_->Render(*std::make_unique<ColourQuad>());
    EXPECT_TRUE(variant->Capturing());
    EXPECT_NE(static_cast<TestRenderable&>(*slide_->renderables[0]).lastScene, nullptr);
    // The capture is still running, so the test ends it itself, inside the scene, and the back
    // buffer becomes the target again.
    variant->EndSceneCapture(false);
    device_->EndScene();
    EXPECT_EQ(device_->GetRenderTarget(0), device_->GetBackBuffer());
}

}  // namespace
