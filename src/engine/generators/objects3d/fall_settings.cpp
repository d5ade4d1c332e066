#include "generators/objects3d/fall_settings.h"

#include <cmath>

#include "generators/objects3d/object_math.h"

namespace {

// (1, 0, 0) turned by `degrees` about z, with y negated so that angles turn counter-clockwise on
// the picture.
platform::math::Vector3 Heading(double degrees) {
    const float radians = objects3d::Radians(degrees);
    return {std::cos(radians), -std::sin(radians), 0.0f};
}

}  // namespace

void TravelDirection::SetAngle(std::uint32_t degrees) {
    angle_ = degrees;
    along_ = Heading(degrees);
    across_ = Heading(static_cast<double>(degrees) + 90.0);
}
