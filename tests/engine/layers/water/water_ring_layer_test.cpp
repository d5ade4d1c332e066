// The water-ring layer on the null device: where the water is drawn in each mode, the drop
// timing, the water's view for each stretch setting, the capture that fills the target, calm
// water with one drop whenever the slide goes on show, and device loss and a reset while on
// show, which keep the rings.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/layers/water/water_layer_fixture.h"
#include "layers/water/water_ring_layer.h"
#include "platform/crt/crt_rand.h"
#include "scene/slide.h"
#include "scene/slide_show.h"

namespace {

using namespace water_test;

class WaterRingLayerTest : public WaterLayerTest {
protected:
    WaterRingLayer& LoadRings(std::int32_t mode, std::uint32_t width = 64, std::uint32_t height = 48) {
        auto rings = std::make_shared<WaterRingLayer>();
        rings->mode.StoredValue() = mode;
        return Load(rings, GradientPicture(width, height));
    }

    // A show of the water slide (drops only at device creation and resets) and a plain slide,
    // each on show for a second without fades, prepared and started as the player does.
    SlideShow& StartShow(std::int32_t mode) {
        auto rings = std::make_shared<WaterRingLayer>();
        rings->mode.StoredValue() = mode;
        rings->dropRate.SetValue(0);
        LoadDocument(LayerSceneBytes(rings, GradientPicture(64, 48)));
        SlideShow& show = *document_.slideShow;
        auto plain = std::make_shared<Slide>();
        plain->layer = std::make_shared<PictureLayer>();
        plain->layer->imageLink.name = show.slides.front()->layer->imageLink.name;
        plain->layer->imageLink.stamp = show.slides.front()->layer->imageLink.stamp;
        show.slides.push_back(plain);
        for (const auto& slide : show.slides) {
            slide->fadeIn.StoredValue() = 0;
            slide->fadeOut.StoredValue() = 0;
            slide->showTime.StoredValue() = 1;
        }
        show.PrepareSlides(context_);
        show.StartSlides(context_);
        return show;
    }

    const WaterRingLayer& ShownWater() const {
        return dynamic_cast<const WaterRingLayer&>(*document_.slideShow->slides.front()->layer);
    }

    void UpdateShowAt(SlideShow& show, float time) {
        context_.time = time;
        show.Update(context_);
    }

    // The layer's heights are those of calm water after one drop drawn from `seed` and one frame.
    static void ExpectOneDropOnCalmWater(const WaterRingLayer& layer, unsigned seed, const char* when) {
        const rings::Surface& shown = layer.Surface();
        rings::Surface calm;
        calm.settings = shown.settings;
        calm.Shape(shown.GridSize(), 0.75f);
        crt::srand(seed);
        calm.DropAtRandom();
        calm.Step();
        int differing = 0;
        for (std::uint32_t r = 0; r < calm.GridSize().rows; ++r) {
            for (std::uint32_t c = 0; c < calm.GridSize().columns; ++c) differing += shown.Height(r, c) != calm.Height(r, c);
        }
        EXPECT_EQ(differing, 0) << when;
    }

    // Primitives drawn by one frame of the slide.
    std::uint64_t FramePrimitives() {
        Slide& slide = *document_.slideShow->slides.front();
        ColourQuad fade;
        const auto before = device_->Stats().primitives;
        device_->BeginScene();
        slide.Render(context_, fade);
        device_->EndScene();
        return device_->Stats().primitives - before;
    }
};

TEST_F(WaterRingLayerTest, ModeOneLaysTheWaterOverTheCapturedSceneOtherModesOverThePicture) {
    WaterRingLayer& inPlace = LoadRings(0);
    const std::uint64_t water = 2u * 128 * 96 - 2;  // one strip over the 4 : 3 grid
    EXPECT_FALSE(inPlace.NeedsSceneCapture());
    EXPECT_EQ(FramePrimitives(), water) << "the water instead of the picture";

    WaterRingLayer& over = LoadRings(1);
    EXPECT_TRUE(over.NeedsSceneCapture());
    EXPECT_EQ(FramePrimitives(), 2 + water) << "the picture into the capture, then the water over it";
    EXPECT_FALSE(over.Capturing());
    EXPECT_EQ(device_->GetTexture(0), nullptr) << "the capture is not left on the device";
}

TEST_F(WaterRingLayerTest, ADropFallsEveryTwoSecondsByDefault) {
    WaterRingLayer& layer = LoadRings(0);
    crt::srand(1);
    UpdateAt(layer, 1.9f);
    EXPECT_EQ(crt::rand(), 41) << "no drop yet: the sequence is untouched";
    crt::srand(1);
    UpdateAt(layer, 2.1f);
    EXPECT_EQ(crt::rand(), 6334) << "a drop took two draws";
    crt::srand(1);
    UpdateAt(layer, 3.0f);
    EXPECT_EQ(crt::rand(), 41) << "the next is due two seconds after the last";
    UpdateAt(layer, 1.0f);  // the clock went back: the drop time follows it
    crt::srand(1);
    UpdateAt(layer, 3.2f);
    EXPECT_EQ(crt::rand(), 6334);
}

TEST_F(WaterRingLayerTest, FittedViewKeepsTheWaterAspectAndStretchedViewFillsTheTarget) {
    WaterRingLayer& layer = LoadRings(0, 160, 90);  // 16 : 9 on 1600 x 1200
    EXPECT_TRUE(layer.FillsTarget());
    EXPECT_FLOAT_EQ(layer.ViewHalfWidth(), 30.0f / 0.5625f / 2.0f);
    EXPECT_FLOAT_EQ(layer.ViewHalfHeight(), 15.0f);
    layer.SetStretch(context_, false);
    EXPECT_FALSE(layer.Stretch());
    EXPECT_FLOAT_EQ(layer.ViewHalfWidth(), 30.0f / 0.5625f / 2.0f);
    EXPECT_FLOAT_EQ(layer.ViewHalfHeight(), 20.0f) << "bands above and below";
    layer.SetScaling(context_, PictureScaling::Fill);
    EXPECT_FALSE(layer.FillsTarget());
    EXPECT_FLOAT_EQ(layer.ViewHalfWidth(), 20.0f) << "the sides cropped to the target's aspect";
    EXPECT_FLOAT_EQ(layer.ViewHalfHeight(), 15.0f);
}

TEST_F(WaterRingLayerTest, CaptureFillsTheTargetWhileItRunsAndThenGivesBackTheFit) {
    WaterRingLayer& layer = LoadRings(0);
    layer.SetStretch(context_, false);
    device_->BeginScene();
    layer.BeginSceneCapture(context_);
    EXPECT_TRUE(layer.FillsTarget());
    EXPECT_TRUE(layer.Stretch());
    layer.EndSceneCapture(context_, false);
    device_->EndScene();
    EXPECT_FALSE(layer.FillsTarget());
    EXPECT_FALSE(layer.Stretch());
}

TEST_F(WaterRingLayerTest, TheWaterIsCalmWithOneDropEachTimeTheSlideGoesOnShow) {
    SlideShow& show = StartShow(0);
    const WaterRingLayer& water = ShownWater();
    crt::srand(5);
    UpdateShowAt(show, 0.0f);
    ExpectOneDropOnCalmWater(water, 5, "at the start: the drop of device creation is gone");
    UpdateShowAt(show, 0.5f);
    UpdateShowAt(show, 1.5f);
    ASSERT_EQ(show.CurrentSlide(), show.slides[1].get());
    crt::srand(9);
    UpdateShowAt(show, 3.0f);
    ASSERT_EQ(show.CurrentSlide(), show.slides[0].get());
    ExpectOneDropOnCalmWater(water, 9, "back on show: the rings of its last showing are gone");
}

TEST_F(WaterRingLayerTest, DeviceLossReleasesTheGridAndAResetWhileOnShowKeepsTheRings) {
    SlideShow& show = StartShow(1);
    const WaterRingLayer& water = ShownWater();
    for (int frame = 0; frame <= 5; ++frame) UpdateShowAt(show, 0.1f * static_cast<float>(frame));
    FramePrimitives();
    const rings::Surface& surface = water.Surface();
    std::vector<float> heights;
    for (std::uint32_t c = 0; c < surface.GridSize().columns; ++c) heights.push_back(surface.Height(48, c));

    show.OnLostDevice(context_);
    EXPECT_EQ(water.Mesh().vertexBuffer, nullptr);
    EXPECT_EQ(device_->Stats().liveDefaultPoolResources, 0u);
    ASSERT_TRUE(device_->Reset(800, 600));
    show.OnResetDevice(context_);

    ASSERT_NE(water.Mesh().vertexBuffer, nullptr);
    ASSERT_NE(water.Mesh().indexBuffer, nullptr);
    for (std::uint32_t c = 0; c < heights.size(); ++c) EXPECT_EQ(surface.Height(48, c), heights[c]) << c;
    EXPECT_EQ(water.TargetWidth(), 800);
    EXPECT_EQ(FramePrimitives(), 2 + 2u * 128 * 96 - 2);
}

TEST_F(WaterRingLayerTest, SettingsFarOutOfRangeKeepTheGridCappedAndTheWaterFinite) {
    auto rings = std::make_shared<WaterRingLayer>();
    for (auto* setting : {&rings->coupling, &rings->rowDensity, &rings->columnDensity, &rings->dropStrength,
                          &rings->persistence, &rings->refractionDepth}) {
        setting->StoredValue() = 4000000000u;
    }
    rings->dropRate.SetValue(4000000000u);
    WaterRingLayer& layer = Load(rings, GradientPicture(4000, 2));
    EXPECT_LE(layer.Surface().GridSize().Cells(), rings::kMaxCells);
    EXPECT_GE(layer.Surface().GridSize().rows, rings::kMinSide);
    for (int frame = 1; frame <= 60; ++frame) UpdateAt(layer, static_cast<float>(frame) / 30.0f);
    const rings::Surface& surface = layer.Surface();
    for (std::uint32_t r = 0; r < surface.GridSize().rows; ++r) {
        for (std::uint32_t c = 0; c < surface.GridSize().columns; ++c) {
            ASSERT_TRUE(std::isfinite(surface.Height(r, c))) << r << ", " << c;
        }
    }
    FramePrimitives();
}

}  // namespace
