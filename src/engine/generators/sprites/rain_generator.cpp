#include "generators/sprites/rain_generator.h"

#include "generators/core/random_draws.h"

namespace {

constexpr std::uint32_t kRainAngle = 270;  // degrees: straight down
constexpr float kRainSpeed = 2000.0f;      // pixels per scaled second

}  // namespace

RainGenerator::RainGenerator() {
    SetRecordVersion(kCurrentVersion);
    flowSpeed = kRainSpeed;
    angle.SetValue(kRainAngle);
    scaleMin = 0.5f;
    scaleMax = 1.0f;
    orient.StoredValue() = AlongDirection;
    wobble.SetValue(0);
}

void RainGenerator::WalkFields(FieldWalk& walk) { WalkFlowLevel(walk); }

void RainGenerator::InitSprite(SpriteState& sprite) {
    FlowGenerator::InitSprite(sprite);
    sprite.phase = static_cast<float>(RandomUnit());
    FinishSpawn(sprite);
    if (orient.Value() == AlongDirection) {
        sprite.right = platform::math::TransformNormal(sprite.right, streakTurn);
        sprite.up = platform::math::TransformNormal(sprite.up, streakTurn);
    }
}

void RainGenerator::UpdateSprite(SpriteState& sprite) {
    FlowGenerator::UpdateSprite(sprite);
    PingPongPhase(sprite);
}
