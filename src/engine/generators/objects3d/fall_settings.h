#pragma once
// The settings every falling copy of a mesh array reads (FallingMeshGenerator holds them), so
// that a change acts on every copy at once.

#include <cstdint>

#include "params/param.h"
#include "platform/math/vector3.h"

// A direction of travel given as an angle, with its two unit vectors derived at once. Angles run
// counter-clockwise on the picture (whose y grows downwards): 0 is right, 90 up, 270 down.
class TravelDirection {
public:
    TravelDirection() { SetAngle(0); }

    void SetAngle(std::uint32_t degrees);
    std::uint32_t Angle() const { return angle_; }
    // Written by document readers; Derive() must follow.
    std::uint32_t& StoredAngle() { return angle_; }
    void Derive() { SetAngle(angle_); }

    platform::math::Vector3 Along() const { return along_; }    // (cos a, -sin a, 0)
    platform::math::Vector3 Across() const { return across_; }  // the same for a + 90

private:
    std::uint32_t angle_ = 0;  // degrees
    platform::math::Vector3 along_{};
    platform::math::Vector3 across_{};
};

struct FallSettings {
    Param<std::uint32_t> fallSize{0};        // pixels: a copy's size across; half of it is the wrap margin
    TravelDirection direction;
    Param<std::uint32_t> travelSpeed{50};    // also speeds up the sway decisions
    Param<std::uint32_t> swayStrength{0};    // percent of the travel speed; also the swing rate
    Param<std::uint32_t> swayChangeRate{0};  // how often the sway is reconsidered; 0 never
    Param<std::uint32_t> tumbleSpeed{100};   // rate of the three tumbling angles
};
