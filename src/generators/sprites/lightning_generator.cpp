#include "generators/sprites/lightning_generator.h"

#include "document/item_registry.h"
#include "generators/core/random_draws.h"

namespace {

const RegisterClass<LightningGenerator, Generator> kRegistration{u"DS_LightingConstructor"};

}  // namespace

LightningGenerator::LightningGenerator() : SpriteGenerator(kCurrentVersion) {
    blend.StoredValue() = 1;
    keepFlag = true;
}

std::unique_ptr<SpriteGenerator> LightningGenerator::Clone() const {
    return std::make_unique<LightningGenerator>(*this);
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
        sprite.phase -= dt * kFadeRate;
        if (clock - sprite.lastEvent > kFlickerInterval) {
            sprite.lastEvent = clock;
            if (RandomOdd()) sprite.phase = 1.0f;
        }
    } else if (clock - sprite.lastEvent > kStrikeInterval) {
        sprite.lastEvent = clock;
        if (RandomOdd()) {
            InitSprite(sprite);
            sprite.phase = 1.0f;
        }
    }
    if (sprite.phase < 0.0f) {
        sprite.phase = 0.0f;
        sprite.lastEvent = clock;
    }
    sprite.colour = SpriteColour(sprite);
}
