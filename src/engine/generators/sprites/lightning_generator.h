#pragma once
// Lightning bolts: each sprite is a bolt that stays dark, strikes at a random place inside the
// view rectangle with a random tilt (and half the time mirrored), flickers back to full brightness
// now and then while it fades, and goes dark again. Drawn additively by default.

#include "generators/core/generator_class.h"
#include "generators/sprites/sprite_generator.h"

class LightningGenerator final : public GeneratorClass<LightningGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_LightingConstructor";
    static constexpr char kDescription[] = "Lightning bolts striking at random places and flickering as they fade.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kFadeRate = 6.0f;           // brightness lost per scaled second
    static constexpr float kFlickerInterval = 0.15f;   // scaled seconds between re-flash chances
    static constexpr float kStrikeInterval = 1.0f;     // scaled seconds between strike chances
    static constexpr float kTiltRange = 0.7853982f;    // radians: tilts lie within +-half of it

    LightningGenerator();
    LightningGenerator(const LightningGenerator& other) = default;

    // No fields of its own: the record is the sprite level.
    void WalkFields(FieldWalk& walk) override;
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;
};
