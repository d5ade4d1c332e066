#include "generators/sprites/fog_generator.h"

#include <cmath>

#include "generators/core/random_draws.h"

FogGenerator::FogGenerator() : GeneratorClass(kCurrentVersion) {
    phaseMin = 0.2f;
    phaseMax = 1.0f;
    transparency.SetValue(50);  // alpha 127
}

void FogGenerator::WalkFields(FieldWalk& walk) {
    walk.Float("maxSpeedX", maxSpeedX);
    walk.Float("maxSpeedY", maxSpeedY);
    WalkSpriteLevel(walk);
}

void FogGenerator::InitSprite(SpriteState& sprite) {
    sprite.position = RandomPointInView();
    const float vx = RandomRange(-maxSpeedX, maxSpeedX);
    const float vy = RandomRange(-maxSpeedY, maxSpeedY);
    sprite.velocity.x = vx;
    sprite.velocity.y = vy;
    sprite.phase = static_cast<float>(RandomUnit());
    sprite.spin = platform::math::RotationZ(RandomRange(-kLargestSpin, kLargestSpin));
}

void FogGenerator::UpdateSprite(SpriteState& sprite) {
    Drift(sprite);
    PingPongPhase(sprite, BelowMinimum::Hold);
    BounceAtEdges(sprite);
    sprite.right = platform::math::TransformNormal(sprite.right, sprite.spin);
    sprite.up = platform::math::TransformNormal(sprite.up, sprite.spin);
}

void FogGenerator::BounceAtEdges(SpriteState& sprite) const {
    const auto view = ViewBounds();
    auto& velocity = sprite.velocity;
    if (sprite.position.y > view.yMax) velocity.y = -std::fabs(velocity.y);
    if (sprite.position.y < view.yMin) velocity.y = std::fabs(velocity.y);
    if (sprite.position.x < view.xMin) velocity.x = std::fabs(velocity.x);
    if (sprite.position.x > view.xMax) velocity.x = -std::fabs(velocity.x);
}
