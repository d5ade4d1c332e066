#include "generators/sprites/fish_generator.h"

#include <cmath>

#include "generators/core/random_draws.h"

FishGenerator::FishGenerator() : GeneratorClass(kCurrentVersion) {}

void FishGenerator::WalkFields(FieldWalk& walk) { WalkFishFields(walk); }

void FishGenerator::WalkFishLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    WalkFishFields(walk);
}

void FishGenerator::WalkFishFields(FieldWalk& walk) {
    walk.Float("maxSpeedX", maxSpeedX);
    walk.Float("maxSpeedY", maxSpeedY);
    WalkSpriteLevel(walk);
}

float FishGenerator::KeepSign(float value, float heading) {
    return heading < 0.0f ? -std::fabs(value) : std::fabs(value);
}

void FishGenerator::InitSprite(SpriteState& sprite) {
    const float vx = RandomRange(-maxSpeedX, maxSpeedX);
    const float vy = RandomRange(-maxSpeedY, maxSpeedY);
    sprite.velocity = {vx, vy, 0.0f};
    sprite.bounce = {};
    sprite.position = RandomPointInView();
    FitSize(sprite);
    sprite.colour = SpriteColour(sprite);
    if (vx < 0.0f) sprite.halfWidth = -sprite.halfWidth;
}

void FishGenerator::UpdateSprite(SpriteState& sprite) {
    Drift(sprite);
    TurnAtEdges(sprite);
    MaybeChangeVelocity(sprite);
}

void FishGenerator::TurnAtEdges(SpriteState& sprite) const {
    const auto view = ViewBounds();
    const float halfWidth = std::fabs(sprite.halfWidth);
    if (sprite.position.x + halfWidth < view.xMin) {
        sprite.velocity.x = std::fabs(sprite.velocity.x);
        sprite.halfWidth = halfWidth;
    } else if (sprite.position.x - halfWidth > view.xMax) {
        sprite.velocity.x = -std::fabs(sprite.velocity.x);
        sprite.halfWidth = -halfWidth;
    }
    if (sprite.position.y - sprite.halfHeight < view.yMin) {
        sprite.velocity.y = std::fabs(sprite.velocity.y);
    } else if (sprite.position.y + sprite.halfHeight > view.yMax) {
        sprite.velocity.y = -std::fabs(sprite.velocity.y);
    }
}

void FishGenerator::MaybeChangeVelocity(SpriteState& sprite) const {
    // Real time, not the scaled clock: fish decide as often at any speed, even standing still.
    const float now = clock.lastTime;
    if (!(now - sprite.lastEvent > kDecisionInterval)) return;
    sprite.lastEvent = now;
    if (!RandomOdd()) return;
    sprite.velocity.x = KeepSign(RandomRange(-maxSpeedX, maxSpeedX), sprite.velocity.x);
    sprite.velocity.y = RandomRange(-maxSpeedY, maxSpeedY);
    sprite.velocity.z = 0.0f;
}
