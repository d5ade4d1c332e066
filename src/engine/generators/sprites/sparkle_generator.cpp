#include "generators/sprites/sparkle_generator.h"

#include "generators/core/random_draws.h"

namespace {

float RandomDrift() {
    return static_cast<float>(RandomUnit() * SparkleGenerator::kDriftRange - SparkleGenerator::kDriftRange / 2.0);
}

}  // namespace

SparkleGenerator::SparkleGenerator() : GeneratorClass(kCurrentVersion) { keepFlag = true; }

void SparkleGenerator::WalkFields(FieldWalk& walk) { WalkSpriteLevel(walk); }

void SparkleGenerator::InitSprite(SpriteState& sprite) {
    const float vx = RandomDrift();
    const float vy = RandomDrift();
    sprite.velocity = {vx, vy, 0.0f};
    sprite.bounce = {};
    sprite.position = RandomPointInView();
    sprite.phase = static_cast<float>(RandomUnit());
}

void SparkleGenerator::UpdateSprite(SpriteState& sprite) {
    Drift(sprite);
    PingPongPhase(sprite);
    Pulse(sprite);
}

void SparkleGenerator::Pulse(SpriteState& sprite) const {
    const float full = sprite.scale * static_cast<float>(size.Value()) * 0.5f;
    sprite.halfWidth = 0.5f * full + 0.5f * full * sprite.phase;
    // The height follows the new half width: equal to it at phase 0 and 1, a little less between.
    sprite.halfHeight = 0.5f * full + 0.5f * sprite.phase * sprite.halfWidth;
}
