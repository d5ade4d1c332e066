#include "generators/ds_rain_constructor.h"

#include "document/item_registry.h"
#include "generators/sprite_random.h"

namespace {

const RegisterClass<DS_RainConstructor, DS_ABObj_Constructor> kRegistration{u"DS_RainConstructor"};

constexpr std::uint32_t kRainAngle = 270;  // degrees: straight down
constexpr float kRainSpeed = 2000.0f;      // pixels per scaled second

}  // namespace

DS_RainConstructor::DS_RainConstructor() {
    SetRecordVersion(kCurrentVersion);
    flowSpeed = kRainSpeed;
    angle.SetValue(kRainAngle);
    scaleMin = 0.5f;
    scaleMax = 1.0f;
    orient.StoredValue() = AlongDirection;
    wobble.SetValue(0);
}

std::unique_ptr<DS_BaseSpriteProp> DS_RainConstructor::Clone() const {
    return std::make_unique<DS_RainConstructor>(*this);
}

void DS_RainConstructor::WalkFields(FieldWalk& walk) { WalkFlowLevel(walk); }

void DS_RainConstructor::InitSprite(SpriteState& sprite) {
    DS_FlowConstructor::InitSprite(sprite);
    sprite.phase = static_cast<float>(RandomUnit());
    FinishSpawn(sprite);
    if (orient.Value() == AlongDirection) {
        sprite.right = platform::math::TransformNormal(sprite.right, streakTurn);
        sprite.up = platform::math::TransformNormal(sprite.up, streakTurn);
    }
}

void DS_RainConstructor::UpdateSprite(SpriteState& sprite) {
    DS_FlowConstructor::UpdateSprite(sprite);
    PingPongPhase(sprite);
}
