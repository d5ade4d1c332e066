// Drawing at a render scale below 1, headless: the scene draws into a back buffer of that fraction
// of the window's size, laid out in it as in a window of that size, and the present scales it up
// to the window with a linear filter. The window's own pixels are read where the present put them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/player/player.h"
#include "engine/generators/sprites/sprite_render_scene.h"
#include "generators/sprites/static_object_generator.h"
#include "support/colour_samples.h"
#include "support/scene_fixtures.h"

namespace {

using test_support::MeanColour;
using test_support::Near;

constexpr std::uint32_t kWindowWidth = 400;
constexpr std::uint32_t kWindowHeight = 300;

// RGBA rows, top-down, of the given size.
struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const { return &rgba[(std::size_t{y} * width + x) * 4]; }
};

// What the last present put in the window (its default framebuffer, kept by the headless
// window's surface); the device's own framebuffer binding is kept.
Pixels WindowPixels() {
    Pixels window{kWindowWidth, kWindowHeight, std::vector<std::uint8_t>(std::size_t{kWindowWidth} * kWindowHeight * 4)};
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (std::uint32_t row = 0; row < kWindowHeight; ++row) {
        // OpenGL's first row is the bottom one.
        glReadPixels(0, static_cast<GLint>(kWindowHeight - 1 - row), kWindowWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     window.rgba.data() + std::size_t{row} * kWindowWidth * 4);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
    return window;
}

// A headless player in a 400 x 300 window at `scale`, its first frame drawn.
std::unique_ptr<Player> PlayAtScale(const std::vector<std::uint8_t>& document, double scale) {
    PlayerSettings settings = PlayerInNewWindow({.width = kWindowWidth, .height = kWindowHeight, .headless = true});
    settings.fixedFramesPerSecond = 10.0;
    settings.renderScale = scale;
    settings.quiet = true;
    auto player = std::make_unique<Player>(settings);
    std::string error;
    if (!player->StartGraphics(error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    player->LoadScene(document);
    EXPECT_TRUE(player->RenderFrame());
    return player;
}

Pixels BackBuffer(Player& player) {
    Pixels frame;
    EXPECT_TRUE(player.ReadFrame(frame.rgba, frame.width, frame.height));
    return frame;
}

// The picture's four quadrants each fill a quarter of the window.
void ExpectQuadrantsFillTheWindow(const Pixels& window) {
    const int centres[4][2] = {{100, 75}, {300, 75}, {100, 225}, {300, 225}};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const auto [x, y] = centres[quadrant];
        const test_support::Rgb mean = MeanColour(window.rgba, kWindowWidth, x, y, 40);
        EXPECT_TRUE(Near(mean, kQuadrantColours[quadrant]))
            << "quadrant " << quadrant << ": " << mean.r << ", " << mean.g << ", " << mean.b;
    }
}

// A 200 x 150 picture: at scale 0.5 one picture pixel is one back-buffer pixel.
std::vector<std::uint8_t> QuadrantScene() { return PictureDocumentBytes({{.pictureWidth = 200, .pictureHeight = 150}}); }

// The back buffer holds the picture pixel for pixel: one column mixes red and green (the layer
// draws pixel centres half a pixel over), the columns beside it are pure. The window has it twice
// as large, and the linear filter spreads that edge over four window columns, red falling at each
// (doubling the back buffer's pixels would give pairs of equal columns).
TEST(PlayerRenderScale, AHalfSizeBackBufferFillsTheWindowThroughALinearFilter) {
    const auto player = PlayAtScale(QuadrantScene(), 0.5);
    ASSERT_NE(player, nullptr);
    const Pixels back = BackBuffer(*player);
    ASSERT_EQ(back.width, 200u);
    ASSERT_EQ(back.height, 150u);
    EXPECT_GT(back.At(99, 40)[0], 230);
    EXPECT_LT(back.At(99, 40)[1], 25);
    EXPECT_GT(back.At(101, 40)[1], 230);
    EXPECT_LT(back.At(101, 40)[0], 25);

    const Pixels window = WindowPixels();
    ExpectQuadrantsFillTheWindow(window);
    for (std::uint32_t x = 198; x < 203; ++x) {
        EXPECT_GT(window.At(x, 80)[0], window.At(x + 1, 80)[0] + 16) << "columns " << x << " and " << x + 1;
    }
}

// The lit pixels' bounding box on the window: left, top, right, bottom (inclusive).
std::array<int, 4> LitBox(const Pixels& window) {
    std::array<int, 4> box{static_cast<int>(window.width), static_cast<int>(window.height), -1, -1};
    for (std::uint32_t y = 0; y < window.height; ++y) {
        for (std::uint32_t x = 0; x < window.width; ++x) {
            const std::uint8_t* p = window.At(x, y);
            if (p[0] < 128 || p[1] < 128) continue;  // the yellow mark
            box = {std::min(box[0], static_cast<int>(x)), std::min(box[1], static_cast<int>(y)),
                   std::max(box[2], static_cast<int>(x)), std::max(box[3], static_cast<int>(y))};
        }
    }
    return box;
}

// A static object placed in picture pixels lands on the same window pixels at either scale: the
// scene laid out in the smaller back buffer as in a window of that size.
TEST(PlayerRenderScale, AnObjectPlacedInPicturePixelsLandsWhereItDoesAtFullSize) {
    const sprite_render::SpritePicture mark = sprite_render::SolidPicture(u"mark.tga", 16, 16, 0xFFFF00FFu);
    const auto scene = [&] {
        auto object = std::make_unique<StaticObjectGenerator>();
        object->placement.extra1.StoredValue() = 50;  // picture pixels of a 200 x 150 picture
        object->placement.extra2.StoredValue() = 100;
        object->size.StoredValue() = 30;
        mark.LinkTo(object->image);
        std::vector<std::unique_ptr<Generator>> generators;
        generators.push_back(std::move(object));
        return sprite_render::SpriteDocument(200, 150, std::move(generators), {mark});
    };
    std::array<int, 4> boxes[2];
    const double scales[2] = {1.0, 0.5};
    for (int i = 0; i < 2; ++i) {
        const auto player = PlayAtScale(scene(), scales[i]);
        ASSERT_NE(player, nullptr);
        boxes[i] = LitBox(WindowPixels());
    }
    const std::array<int, 4>& full = boxes[0];
    ASSERT_GT(full[2] - full[0], 20) << "a mark of real size";
    EXPECT_NEAR((full[0] + full[2]) / 2.0, 100.0, 2.0);  // twice the picture's (50, 100)
    EXPECT_NEAR((full[1] + full[3]) / 2.0, 200.0, 2.0);
    for (int side = 0; side < 4; ++side) EXPECT_NEAR(boxes[1][side], full[side], 2) << "side " << side;
}

// The setter gives the back buffer its new size at the next frame, and the scene lays out in it
// again (the device is reset): the quadrants still fill the window. Scales below 0.25 are held to
// it.
TEST(PlayerRenderScale, AChangeWhilePlayingTakesEffectAtTheNextFrame) {
    const auto player = PlayAtScale(QuadrantScene(), 1.0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(BackBuffer(*player).width, kWindowWidth);
    struct Step {
        double asked;
        std::uint32_t width;
        std::uint32_t height;
    };
    for (const Step step : {Step{0.5, 200, 150}, Step{0.1, 100, 75}, Step{1.0, 400, 300}}) {
        SCOPED_TRACE(step.asked);
        player->SetRenderScale(step.asked);
        ASSERT_TRUE(player->RenderFrame());
        const Pixels back = BackBuffer(*player);
        EXPECT_EQ(back.width, step.width);
        EXPECT_EQ(back.height, step.height);
        ExpectQuadrantsFillTheWindow(WindowPixels());
    }
}

}  // namespace
