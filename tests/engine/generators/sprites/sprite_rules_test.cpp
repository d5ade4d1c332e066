// The sprite rules every sprite generator shares: size fitting, colour, spawn defaults and their
// draws, the ping-pong phase, and turning version 1 images into links.

#include <gtest/gtest.h>

#include "document/resource_resolver.h"
#include "generators/sprites/lightning_generator.h"
#include "generators/sprites/rain_generator.h"
#include "generators/sprites/sprite_array.h"
#include "engine/generators/generator_fixture.h"
#include "platform/crt/crt_rand.h"
#include "platform/image/tga_writer.h"

namespace {

using namespace generator_test;

class SpriteRules : public GeneratorTest {};

TEST_F(SpriteRules, FitSizeMakesTheLongerSideScaleTimesSize) {
    struct Case {
        std::uint32_t size;
        float scale, aspect, halfWidth, halfHeight;
    };
    // Aspect is height over width. In the first case the width is the longer side: half of 100 x
    // 0.5 is 25, and the half height is 25 x 0.25 = 6.25. In the second the height is longer, 50,
    // and the half width is 50 / 8 = 6.25.
    const Case cases[] = {
        {100, 0.5f, 0.25f, 25.0f, 6.25f},  // wide image
        {100, 1.0f, 8.0f, 6.25f, 50.0f},   // tall streak, 32 x 256
        {500, 1.0f, 1.0f, 250.0f, 250.0f}, // square
    };
    LightningGenerator generator;
    for (const auto& c : cases) {
        generator.size.StoredValue() = c.size;
        SpriteState sprite;
        sprite.scale = c.scale;
        sprite.aspect = c.aspect;
        generator.FitSize(sprite);
        EXPECT_FLOAT_EQ(sprite.halfWidth, c.halfWidth);
        EXPECT_FLOAT_EQ(sprite.halfHeight, c.halfHeight);
    }
}

TEST_F(SpriteRules, ColourScalesTheAlphaByteByThePhaseAndSwapsRedAndBlue) {
    LightningGenerator generator;
    generator.colour.StoredValue() = 0x00FF8040;  // blue 0xFF, green 0x80, red 0x40
    SpriteState sprite;
    sprite.phase = 0.5f;
    // The stored colour has red in its lowest byte, while the result is alpha, red, green, blue:
    // 7F, 40, 80, FF.
    EXPECT_EQ(generator.SpriteColour(sprite), 0x7F4080FFu);  // 255 x 0.5 = 127.5, truncated
    generator.transparency.SetValue(68);
    sprite.phase = 1.0f;
    // Transparency 68 leaves 32 percent: 255 x 0.32 = 81.6, truncated to 81 at full phase.
    EXPECT_EQ(generator.SpriteColour(sprite) >> 24, 81u);
    sprite.phase = 0.0f;
    EXPECT_EQ(generator.SpriteColour(sprite) >> 24, 0u);
}

TEST_F(SpriteRules, NewSpriteDrawsItsScaleThenItsPhaseDirection) {
    RainGenerator rain;
    rain.phaseSpeed = 10.0f;
    rain.animate = true;
    rain.frameCount = 4;
    // The argument is the aspect of the whole strip. Each of the four frames is a quarter as wide,
    // so a frame's aspect is 2 x 4 = 8.
    const auto sprite = rain.NewSprite(2.0f);
    EXPECT_FLOAT_EQ(sprite.scale, static_cast<float>(0.5 + Unit(0) * 0.5));
    // The size of the direction is phaseSpeed, and the parity of the draw picks its sign; an odd
    // draw makes it negative.
    EXPECT_EQ(sprite.phaseDir, -10.0f);  // the second draw, 18467, is odd
    EXPECT_FLOAT_EQ(sprite.aspect, 8.0f);  // one of four frames side by side
    EXPECT_FLOAT_EQ(sprite.halfHeight, sprite.scale * 50.0f);
    EXPECT_EQ(sprite.position, (platform::math::Vector3{100.0f, 100.0f, 0.0f}));
    EXPECT_EQ(sprite.phase, 1.0f);
    EXPECT_EQ(sprite.lastEvent, 0.0f);
    EXPECT_EQ(sprite.colour, 0xFFFFFFFFu);
    EXPECT_EQ(crt::rand(), kDraws[2]);  // exactly two draws
}

TEST_F(SpriteRules, PingPongTurnsAtTheMaximumAndRespawnsBelowTheMinimum) {
    RainGenerator rain;
    rain.phaseMin = 0.2f;
    rain.phaseMax = 0.8f;
    rain.clock.dt = 0.1f;
    // The respawn further down needs the placement's view of 1600 x 1200 to choose a position.
    rain.AttachTo(context_.placement);
    SpriteState sprite;
    sprite.phase = 0.75f;
    sprite.phaseDir = 1.0f;
    sprite.position = {-5.0f, -5.0f, 0.0f};
    // 0.75 + 0.1 would be 0.85, so the phase is held at the maximum 0.8 and the direction turns.
    // The sprite stays where it is, because only the lower end respawns.
    rain.PingPongPhase(sprite);
    EXPECT_FLOAT_EQ(sprite.phase, 0.8f);
    EXPECT_EQ(sprite.phaseDir, -1.0f);
    EXPECT_EQ(sprite.position.x, -5.0f);

    sprite.phase = 0.25f;
    rain.PingPongPhase(sprite);  // falls to 0.15: respawned at a random place
    EXPECT_FLOAT_EQ(sprite.phase, 0.2f);
    EXPECT_EQ(sprite.phaseDir, 1.0f);
    // The place comes from draws 1 and 2, so the respawn makes one other draw first. The phase is
    // then set to the minimum whatever the respawn gave it.
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(1) * 1600.0));
    EXPECT_FLOAT_EQ(sprite.position.y, static_cast<float>(Unit(2) * 1200.0));
    // The colour is brought up to date in the same call: 255 x 0.2 gives an alpha of 51.
    EXPECT_EQ(sprite.colour >> 24, static_cast<std::uint32_t>(255 * 0.2f));
}

TEST_F(SpriteRules, RandomPointInsideViewKeepsTheWholeSpriteInside) {
    LightningGenerator bolt;
    bolt.x0 = 0.25f;
    bolt.y1 = 0.5f;
    bolt.AttachTo(context_.placement);
    SpriteState sprite;
    sprite.halfWidth = 100.0f;
    sprite.halfHeight = 250.0f;
    // The limits give a region of x 400 to 1600 and y 0 to 600. A sprite of 200 x 500 fits only
    // with its centre in x 500 to 1500 and y 250 to 350, so a point drawn from the whole region
    // would soon break the checks.
    for (int i = 0; i < 200; ++i) {
        const auto p = bolt.RandomPointInsideView(sprite);
        EXPECT_GE(p.x - 100.0f, 400.0f);
        EXPECT_LE(p.x + 100.0f, 1600.0f);
        EXPECT_GE(p.y - 250.0f, 0.0f);
        EXPECT_LE(p.y + 250.0f, 600.0f);
    }
}

ResourceFile TgaFile(const char16_t* path, std::uint32_t width, std::uint32_t height) {
    ResourceFile file;
    file.path = path;
    // The parentheses matter: they ask for width x height x 4 bytes of value 200, whereas braces
    // would mean a list of two elements.
    const std::vector<std::uint8_t> rgba(width * height * 4, 200);
    file.content = MakeByteBlock(platform::image::EncodeTga(width, height, rgba));
    return file;
}

TEST_F(SpriteRules, VersionOneImagesBecomeAFrameSequenceAndAnOverlay) {
    // The record is empty, so the pictures can only come from the generator's own files. Record
    // and resolver are declared before the object and therefore outlive it.
    const ResourceRecord record;
    ResourceResolver resources(record, device_.get());
    context_.resources = &resources;
    LightningGenerator bolt;
    bolt.imageRefs = {TgaFile(u"bolt0.tga", 8, 16), TgaFile(u"bolt1.tga", 8, 16)};
    bolt.durations = {0.25f, 0.5f};
    bolt.legacyImage = TgaFile(u"glow.tga", 4, 4);
    // CreateObject converts the old images on `bolt` itself before the array is built, so the
    // checks cover the changed generator as well as the object.
    const auto object = bolt.CreateObject(context_);

    EXPECT_EQ(bolt.image.name, u"bolt0.tga");
    EXPECT_EQ(bolt.overlay.name, u"glow.tga");
    EXPECT_TRUE(bolt.imageRefs.empty());
    EXPECT_TRUE(bolt.durations.empty());
    auto* array = dynamic_cast<SpriteArray*>(object.get());
    ASSERT_NE(array, nullptr);
    // Fatal, because the next line reads the second texture.
    ASSERT_EQ(array->textures.size(), 2u);
    EXPECT_NE(array->textures[1], nullptr);
    EXPECT_EQ(array->frameTimes, (std::vector<float>{0.25f, 0.5f}));
    // The frames are 8 x 16 pixels, so height over width is 2; the 4 x 4 overlay does not affect
    // it.
    EXPECT_FLOAT_EQ(array->aspect, 2.0f);
    EXPECT_NE(array->OverlayTexture(), nullptr);

    // A generator whose image is already linked is left alone.
    LightningGenerator linked;
    linked.image.name = u"common_res.dll";
    linked.image.stamp = 30;
    linked.imageRefs = {TgaFile(u"ignored.tga", 2, 2)};
    linked.ConvertLegacyImages(&resources);
    EXPECT_EQ(linked.image.name, u"common_res.dll");
    // The old image list is neither converted nor cleared when the link already has a name.
    EXPECT_EQ(linked.imageRefs.size(), 1u);
}

}  // namespace
