#include "generators/ds_lighting_constructor.h"

#include "document/item_registry.h"
#include "generators/sprite_random.h"

namespace {

const RegisterClass<DS_LightingConstructor, DS_ABObj_Constructor> kRegistration{u"DS_LightingConstructor"};

}  // namespace

DS_LightingConstructor::DS_LightingConstructor() : DS_BaseSpriteProp(kCurrentVersion) {
    blend.StoredValue() = 1;
    keepFlag = true;
}

std::unique_ptr<DS_BaseSpriteProp> DS_LightingConstructor::Clone() const {
    return std::make_unique<DS_LightingConstructor>(*this);
}

void DS_LightingConstructor::WalkFields(FieldWalk& walk) { WalkSpriteLevel(walk); }

void DS_LightingConstructor::InitSprite(SpriteState& sprite) {
    FitSize(sprite);
    sprite.position = RandomPointInsideView(sprite);
    const auto tilt = static_cast<float>(RandomUnit() * kTiltRange - kTiltRange / 2.0f);
    const float mirror = RandomOdd() ? -1.0f : 1.0f;
    const auto turn = platform::math::RotationZ(tilt);
    sprite.right = platform::math::TransformNormal({mirror, 0.0f, 0.0f}, turn);
    sprite.up = platform::math::TransformNormal({0.0f, 1.0f, 0.0f}, turn);
    sprite.phase = 0.0f;
}

void DS_LightingConstructor::UpdateSprite(SpriteState& sprite) {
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
