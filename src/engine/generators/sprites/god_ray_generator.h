#pragma once
// God rays: slanted beams of light as tall as the layer, standing at random places across the
// view rectangle, that sway sideways (a new random sway may come every quarter of a scaled second)
// and fade in and out on the ping-pong phase, reappearing elsewhere each time they fade out.
//
// `tilt` is the beam's angle from the horizontal in degrees: 90 stands it upright; below 90 its
// top leans right, above 90 left. 0 and 180 lay it flat: the beam becomes an extremely long,
// nearly horizontal sliver (its lean is held finite, see LeanSlope).

#include "generators/core/generator_class.h"
#include "generators/sprites/sprite_generator.h"

class GodRayGenerator final : public GeneratorClass<GodRayGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_GodRayConstructor";
    static constexpr char kDescription[] = "Slanted beams of light that sway and fade in and out.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kSwayInterval = 0.25f;  // scaled seconds between sway decisions
    static constexpr float kSwayRange = 20.0f;     // pixels per scaled second: sway from -10 to 10

    GodRayGenerator();
    GodRayGenerator(const GodRayGenerator& other) = default;

    void WalkFields(FieldWalk& walk) override;
    // A random place across the view (x), a random sway, the beam's size and lean, a random phase.
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

    // The x of the beam's up axis (y = 1) for the current tilt. Not of unit length.
    float UpSlope() const;

    Param<std::uint32_t> tilt{80};  // degrees from the horizontal
};
