#pragma once
// The light and material of fixed-function vertex lighting.

#include <cstdint>

#include "platform/math/vector3.h"

namespace platform::gfx {

// A colour as four floats, nominally 0..1.
struct ColorValue {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // From an ARGB value (0xAARRGGBB).
    static constexpr ColorValue FromArgb(std::uint32_t argb) {
        return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
    }
};

constexpr bool operator==(const ColorValue& a, const ColorValue& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A directional light: it shines along `direction` (world space) from infinitely far away.
struct Light {
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    math::Vector3 direction{0.0f, 0.0f, 1.0f};
};

constexpr bool operator==(const Light& a, const Light& b) {
    return a.diffuse == b.diffuse && a.specular == b.specular && a.ambient == b.ambient &&
           a.direction == b.direction;
}

// Reflectances of the lit surface. When the vertex format has a diffuse colour it replaces
// `diffuse`; a specular vertex colour replaces `specular`.
struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0.0f;  // specular exponent
};

constexpr bool operator==(const Material& a, const Material& b) {
    return a.diffuse == b.diffuse && a.ambient == b.ambient && a.specular == b.specular &&
           a.emissive == b.emissive && a.power == b.power;
}

}  // namespace platform::gfx
