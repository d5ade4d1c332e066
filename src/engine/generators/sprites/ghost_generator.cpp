#include "generators/sprites/ghost_generator.h"

#include "generators/core/random_draws.h"

GhostGenerator::GhostGenerator() {
    SetRecordVersion(kCurrentVersion);
    maxSpeedX = 50.0f;
    maxSpeedY = 50.0f;
    phaseSpeed = 0.66f;
    transparency.SetValue(50);  // alpha 127
    scaleMin = 1.0f;
    scaleMax = 1.0f;
}

void GhostGenerator::WalkFields(FieldWalk& walk) { WalkFishLevel(walk); }

void GhostGenerator::InitSprite(SpriteState& sprite) {
    FishGenerator::InitSprite(sprite);
    sprite.phase = static_cast<float>(RandomUnit());
}

void GhostGenerator::UpdateSprite(SpriteState& sprite) {
    FishGenerator::UpdateSprite(sprite);
    PingPongPhase(sprite);
}
