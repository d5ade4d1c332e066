#include "layers/glass_ball/glass_ball_camera.h"

#include <algorithm>
#include <cmath>

using namespace platform::math;

namespace {

constexpr float kFieldOfView = 0.7853982f;  // radians: 45 degrees
constexpr float kNear = 1.0f;
constexpr float kFar = 3000.0f;
constexpr float kUnitDistance = 600.0f;  // the eye distance at which one position unit is one world unit

float Fraction(float value) { return value - std::floor(value); }

// width / height, or 1 for a size without height.
float AspectOf(float width, float height) { return height > 0.0f ? width / height : 1.0f; }

// The integer quotient of the picture's width by its height, at least 1: tall and missing pictures
// scroll like square ones.
float WidthQuotient(std::uint32_t width, std::uint32_t height) {
    return static_cast<float>(height == 0 ? 1u : std::max(width / height, 1u));
}

// The aspect of the texture projection: the layer's picture for the ball; for the overlays and the
// mask, the background picture (or the target, when it fills it).
float TextureAspect(const BallCameraInput& input, bool ballPass) {
    if (ballPass || !input.backgroundPicture) {
        return AspectOf(static_cast<float>(input.pictureWidth), static_cast<float>(input.pictureHeight));
    }
    if (input.backgroundStretch) {
        return AspectOf(static_cast<float>(input.target.width), static_cast<float>(input.target.height));
    }
    return AspectOf(static_cast<float>(input.backgroundWidth), static_cast<float>(input.backgroundHeight));
}

}  // namespace

void ComputeBallTerms(BallGeometry& geometry, std::uint32_t size, std::uint32_t zoom) {
    const float s = static_cast<float>(size);
    const float z = static_cast<float>(zoom);
    const float k = geometry.contentHeight;
    geometry.eyeDistance = -kUnitDistance / (0.0075f * s + 0.25f) / k;
    geometry.ballScale = (1.105f * s * k / 100.0f + 0.385f) * 1.05f * (1.0f + 0.005f * z);
    geometry.swayAmplitude = 0.000625f * z + 0.125f;
}

BallCamera ComputeBallCamera(const BallCameraInput& input, bool ballPass) {
    const BallGeometry& geometry = input.geometry;
    const float e = geometry.eyeDistance;
    const float targetAspect =
        AspectOf(static_cast<float>(input.target.width), static_cast<float>(input.target.height));
    float x0 = static_cast<float>(input.positionX) * (-e / kUnitDistance);
    float y0 = static_cast<float>(input.positionY) * (e / kUnitDistance);
    if (input.backgroundPicture) {
        y0 *= geometry.contentHeight;
        x0 *= targetAspect * geometry.contentWidth;
    }

    float scaleTerm = geometry.contentHeight;
    float u0 = 0.0f;
    float v0 = 0.0f;
    if (ballPass) {
        scaleTerm = geometry.ballScale;
        const float zoomFactor = 1.5f - static_cast<float>(input.zoom / 2) * 0.01f;
        const float quotient = WidthQuotient(input.pictureWidth, input.pictureHeight);
        const auto backBufferWidth = static_cast<float>(std::max(input.backBuffer.width, 1));
        const auto backBufferHeight = static_cast<float>(std::max(input.backBuffer.height, 1));
        u0 = geometry.swayAmplitude * input.sway - zoomFactor * x0 / (backBufferWidth * quotient);
        v0 = zoomFactor * y0 / backBufferHeight;
    }

    BallCamera camera;
    camera.world = Translation(x0, y0, 0.0f);
    camera.view = LookAtLH({0.0f, 0.0f, e}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    camera.projection = PerspectiveFovLH(kFieldOfView, targetAspect, kNear, kFar);

    const Matrix4 textureProjection = PerspectiveFovLH(kFieldOfView, TextureAspect(input, ballPass), kNear, kFar);
    const float eyeDistance = std::hypot(camera.view.m[3][0], camera.view.m[3][1], camera.view.m[3][2]);
    const float depth = textureProjection.m[2][2] * eyeDistance * scaleTerm + textureProjection.m[2][3];
    camera.texture = Matrix4::Identity();
    camera.texture.m[0][0] = 0.5f * textureProjection.m[0][0] / depth;
    camera.texture.m[1][1] = -0.5f * textureProjection.m[1][1] / depth;
    camera.texture.m[3][0] = Fraction(u0) + 0.5f;
    camera.texture.m[3][1] = v0 + 0.5f;
    return camera;
}

platform::gfx::ScissorRect BallSquarePixels(const BallCamera& camera, TargetSize size) {
    const Matrix4 toClip = camera.world * camera.view * camera.projection;
    const Vector3 low = TransformCoord({-kBallHalfSize, -kBallHalfSize, 0.0f}, toClip);
    const Vector3 high = TransformCoord({kBallHalfSize, kBallHalfSize, 0.0f}, toClip);
    const auto width = static_cast<float>(size.width);
    const auto height = static_cast<float>(size.height);
    // Clip x -1..1 runs left to right over the target, y -1..1 bottom to top.
    const auto pixel = [](float value, float extent) {
        return static_cast<std::int32_t>(std::clamp(value, 0.0f, extent));
    };
    const float left = std::ceil((low.x + 1.0f) * 0.5f * width) + 1.0f;
    const float right = std::floor((high.x + 1.0f) * 0.5f * width) - 1.0f;
    const float top = std::ceil((1.0f - high.y) * 0.5f * height) + 1.0f;
    const float bottom = std::floor((1.0f - low.y) * 0.5f * height) - 1.0f;
    if (!std::isfinite(left + right + top + bottom) || !(left < right) || !(top < bottom)) return {};
    return {pixel(left, width), pixel(top, height), pixel(right, width), pixel(bottom, height)};
}

std::array<platform::gfx::ScissorRect, 4> PixelsAround(const platform::gfx::ScissorRect& inner, TargetSize size) {
    if (inner.left >= inner.right || inner.top >= inner.bottom) {
        return {{{0, 0, size.width, size.height}, {}, {}, {}}};
    }
    return {{{0, 0, size.width, inner.top},
             {0, inner.bottom, size.width, size.height},
             {0, inner.top, inner.left, inner.bottom},
             {inner.right, inner.top, size.width, inner.bottom}}};
}
