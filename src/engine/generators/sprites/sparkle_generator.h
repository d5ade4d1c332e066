#pragma once
// Sparkles: small glints that drift slowly, pulse in brightness on the ping-pong phase and
// reappear elsewhere each time they fade out. Their size pulses with the phase, from half the
// sprite size when dark to the full size when bright, as a square whatever the image's aspect.

#include "generators/core/generator_class.h"
#include "generators/sprites/sprite_generator.h"

class SparkleGenerator final : public GeneratorClass<SparkleGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_SparkleConstructor";
    static constexpr char kDescription[] = "Small glints that pulse and reappear elsewhere each time they fade.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kDriftRange = 50.0f;  // pixels per scaled second: drift from -25 to 25

    SparkleGenerator();
    SparkleGenerator(const SparkleGenerator& other) = default;

    // No fields of its own: the record is the sprite level.
    void WalkFields(FieldWalk& walk) override;
    // A random drift (x, then y), a random place in the view, a random phase.
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

private:
    // The half extents for the sprite's phase.
    void Pulse(SpriteState& sprite) const;
};
