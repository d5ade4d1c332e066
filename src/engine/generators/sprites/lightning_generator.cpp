#include "generators/sprites/lightning_generator.h"

#include "generators/core/random_draws.h"

LightningGenerator::LightningGenerator() : GeneratorClass(kCurrentVersion) {
    blend.StoredValue() = 1;
    keepFlag = true;
}

void LightningGenerator::WalkFields(FieldWalk& walk) { WalkSpriteLevel(walk); }

void LightningGenerator::InitSprite(SpriteState& sprite) {
    FitSize(sprite);
    sprite.position = RandomPointInsideView(sprite);
    const auto tilt = static_cast<float>(RandomUnit() * kTiltRange - kTiltRange / 2.0f);
    const float mirror = RandomOdd() ? -1.0f : 1.0f;
    const auto turn = platform::math::RotationZ(tilt);
    sprite.right = platform::math::TransformNormal({mirror, 0.0f, 0.0f}, turn);
    sprite.up = platform::math::TransformNormal({0.0f, 1.0f, 0.0f}, turn);
    sprite.phase = 0.0f;
}

void LightningGenerator::UpdateSprite(SpriteState& sprite) {
    if (sprite.phase != 0.0f) {
        sprite.phase -= clock.dt * kFadeRate;
        if (clock.now - sprite.lastEvent > kFlickerInterval) {
            sprite.lastEvent = clock.now;
            if (RandomOdd()) sprite.phase = 1.0f;
        }
    } else if (clock.now - sprite.lastEvent > kStrikeInterval) {
        sprite.lastEvent = clock.now;
        if (RandomOdd()) {
            InitSprite(sprite);
            sprite.phase = 1.0f;
        }
    }
    if (sprite.phase < 0.0f) {
        sprite.phase = 0.0f;
        sprite.lastEvent = clock.now;
    }
    sprite.colour = SpriteColour(sprite);
}
