#include "platform/math/vector3.h"

#include <cmath>

namespace platform::math {

float Length(Vector3 v) { return std::sqrt(Dot(v, v)); }

Vector3 Normalize(Vector3 v) {
    const float length = Length(v);
    if (length == 0.0f) return {};
    return v * (1.0f / length);
}

}  // namespace platform::math
