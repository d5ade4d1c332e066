#include "layers/water/underwater_wobble.h"

#include <cmath>

using namespace platform::gfx;

namespace underwater {
namespace {

constexpr double kPi = 3.1415927;  // as the map has always been computed
constexpr float kQuadSide = 2.0f * kQuadHalfSide;

// A signed displacement byte: the single-precision component times 64, truncated.
std::int8_t DisplacementByte(double component) {
    return static_cast<std::int8_t>(static_cast<std::int32_t>(static_cast<float>(component) * 64.0f));
}

}  // namespace

RippleTexel RippleAt(std::uint32_t row, std::uint32_t column) {
    const auto a = static_cast<float>(row / static_cast<double>(kRippleMapSize) - 0.5);
    const auto b = static_cast<float>(column / static_cast<double>(kRippleMapSize) - 0.5);
    const auto theta = static_cast<float>(static_cast<double>(a + b) * 4.0 * kPi * 0.5);
    return {DisplacementByte(std::cos(static_cast<double>(theta))), DisplacementByte(std::sin(static_cast<double>(theta)))};
}

TexturePtr CreateRippleMap(GfxDevice& device) {
    TexturePtr map = device.CreateTexture(kRippleMapSize, kRippleMapSize, 1, Usage::None, Format::V8U8, Pool::Managed);
    if (!map) return nullptr;
    const auto locked = map->LockRect(0);
    if (!locked) return nullptr;
    for (std::uint32_t row = 0; row < kRippleMapSize; ++row) {
        std::uint8_t* texel = locked->bits + static_cast<std::size_t>(row) * locked->pitch;
        for (std::uint32_t column = 0; column < kRippleMapSize; ++column, texel += 2) {
            const RippleTexel ripple = RippleAt(row, column);
            texel[0] = static_cast<std::uint8_t>(ripple.du);
            texel[1] = static_cast<std::uint8_t>(ripple.dv);
        }
    }
    map->UnlockRect(0);
    return map;
}

const WobbleCamera& TheWobbleCamera() {
    static const WobbleCamera camera{
        platform::math::LookAtLH({0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}),
        platform::math::PerspectiveFovLH(1.0f, 1.0f, 1.0f, 3000.0f)};
    return camera;
}

std::array<PlanePoint, 4> WobblePositions(const PictureRectangle& onTarget, TargetSize target) {
    const auto width = static_cast<float>(target.width);
    const auto height = static_cast<float>(target.height);
    const auto onPlane = [&](const PlacementVertex& corner) {
        return PlanePoint{corner.x * kQuadSide / width - kQuadHalfSide, corner.y * kQuadSide / height - kQuadHalfSide};
    };
    return {onPlane(onTarget[1]), onPlane(onTarget[0]), onPlane(onTarget[3]), onPlane(onTarget[2])};
}

std::array<PlanePoint, 4> RippleCoordinates(float clock) {
    const float c = static_cast<float>(clock * 0.5f) * 0.5f;
    return {{{0.0f, c + 2.0f}, {0.0f, c}, {1.0f, c}, {1.0f, c + 2.0f}}};
}

}  // namespace underwater
