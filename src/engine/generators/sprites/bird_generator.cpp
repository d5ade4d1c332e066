#include "generators/sprites/bird_generator.h"

#include <cmath>

#include "generators/core/random_draws.h"

BirdGenerator::BirdGenerator() { SetRecordVersion(kCurrentVersion); }

void BirdGenerator::WalkFields(FieldWalk& walk) { WalkFishLevel(walk); }

void BirdGenerator::UpdateSprite(SpriteState& sprite) {
    FishGenerator::UpdateSprite(sprite);
    auto& velocity = sprite.velocity;
    const float cruiseY = kCruise * maxSpeedY;
    // Maps -cruise..cruise onto a descent of 0.4 to 1.0 times the largest speed.
    if (std::fabs(velocity.y) < cruiseY) velocity.y = cruiseY + velocity.y * (1.0f - kCruise) / kCruise;
    const float cruiseX = kCruise * maxSpeedX;
    if (std::fabs(velocity.x) < cruiseX) velocity.x = KeepSign(RandomRange(cruiseX, maxSpeedX), velocity.x);
}
