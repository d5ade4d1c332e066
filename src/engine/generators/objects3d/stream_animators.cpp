#include "generators/objects3d/stream_animators.h"

#include <cmath>
#include <limits>

#include "generators/objects3d/object_math.h"
#include "platform/math/matrix4.h"

using namespace platform::math;
using objects3d::RandomFraction;
using objects3d::RandomSpan;

namespace {

constexpr float kStepScale = 50.0f;       // pixels per second per unit of speed x speed factor
constexpr double kSwayScale = 0.02;       // sway strength (percent) to a share of the travel step
constexpr double kDecisionScale = 0.1;    // travel speed to sway-decision pace
constexpr double kDecisionSpan = 100.0;   // over the change rate: the pace a decision waits for
constexpr double kTurnScale = 0.4;        // turn rate x speed to degrees per second
constexpr float kArm = 50.0f;             // pixels from the drifting point to the copy's centre

float Width(const StreamSurroundings& s) { return s.placement ? static_cast<float>(s.placement->pictureWidth) : 0.0f; }
float Height(const StreamSurroundings& s) { return s.placement ? static_cast<float>(s.placement->pictureHeight) : 0.0f; }

// -1 for an odd draw, +1 for an even one.
float RandomSign() { return crt::rand() % 2 != 0 ? -1.0f : 1.0f; }

// The angle advanced by one step, kept within one turn either way so that it never loses
// precision however long the show runs.
float Advanced(float angle, float rate, float dt, std::uint32_t speed) {
    return std::fmod(static_cast<float>(angle + rate * dt * speed * kTurnScale), 360.0f);
}

}  // namespace

StreamAnimator::StreamAnimator(const StreamSurroundings& surroundings) : surroundings_(&surroundings) {
    x = RandomSpan(0.0f, Width(surroundings));
    y = RandomSpan(0.0f, Height(surroundings));
    drift = static_cast<float>(RandomFraction() * 2.0) - 1.0f;
    speedFactor = static_cast<float>(RandomFraction() * 0.06) + 0.07f;
}

void StreamAnimator::Animate(FrameNode&) {
    const float now = Surroundings().time;
    dt = std::fabs(now - lastTime);
    lastTime = now;
    if (!(dt <= kLongestStep)) dt = kLongestStep;  // a NaN step counts as the longest
    const FallSettings& settings = Settings();
    const auto margin = static_cast<float>(settings.fallSize.Value() * 0.5);
    const auto sway = static_cast<float>(settings.swayStrength.Value() * kSwayScale * drift);
    const float step = static_cast<float>(settings.travelSpeed.Value()) * speedFactor * dt * kStepScale;
    const Vector3 along = settings.direction.Along();
    const Vector3 across = settings.direction.Across();
    const float stepX = step * (along.x + sway * across.x);
    const float stepY = step * (along.y + sway * across.y);
    if (!Wrap(stepX, stepY, margin)) {
        x += stepX;
        y += stepY;
    }
    ReconsiderSway();
}

bool StreamAnimator::Wrap(float stepX, float stepY, float margin) {
    const float width = Width(Surroundings());
    const float height = Height(Surroundings());
    if (stepY > 0.0f && y > height + margin) {
        x = RandomSpan(0.0f, width);
        y = -margin;
    } else if (stepY < 0.0f && y < -margin) {
        x = RandomSpan(0.0f, width);
        y = height + margin;
    } else if (stepX > 0.0f && x > width + margin) {
        x = -margin;
        y = RandomSpan(0.0f, height);
    } else if (stepX < 0.0f && x < -margin) {
        x = width + margin;
        y = RandomSpan(0.0f, height);
    } else {
        return false;
    }
    return true;
}

void StreamAnimator::ReconsiderSway() {
    const FallSettings& settings = Settings();
    const std::uint32_t changeRate = settings.swayChangeRate.Value();
    const double interval = changeRate == 0 ? std::numeric_limits<double>::infinity() : kDecisionSpan / changeRate;
    const float now = Surroundings().time;
    const auto waited = static_cast<float>((now - lastDriftChange) * static_cast<float>(settings.travelSpeed.Value()) *
                                           kDecisionScale);
    if (!(waited > interval)) return;
    lastDriftChange = now;
    if (crt::rand() % 2 != 0) drift = static_cast<float>(RandomFraction() * 2.0) - 1.0f;
}

LeafFallAnimator::LeafFallAnimator(const StreamSurroundings& surroundings) : StreamAnimator(surroundings) {
    for (int k = 0; k < 3; ++k) {
        const float sign = RandomSign();
        const float v = sign * static_cast<float>(static_cast<float>(RandomFraction() * 3.0) + 7.0f);
        turns[k] = {v, v};
    }
    for (int k = 3; k < 5; ++k) {
        const float moving = crt::rand() % 2 != 0 ? 1.0f : 0.0f;
        const float sign = RandomSign();
        const float v = moving * sign * static_cast<float>(static_cast<float>(RandomFraction() * 4.0) + 3.0f);
        turns[k] = {v, v};
    }
}

float LeafFallAnimator::ScaleFor(std::uint32_t fallSize, float radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius)) return 0.0f;
    const auto scale = static_cast<float>(fallSize * 0.5 / radius);
    return std::isfinite(scale) ? scale : 0.0f;
}

void LeafFallAnimator::Animate(FrameNode& frame) {
    StreamAnimator::Animate(frame);
    const FallSettings& settings = Settings();
    const float s = ScaleFor(settings.fallSize.Value(), frame.boundingRadius);
    for (int k = 0; k < 5; ++k) {
        const std::uint32_t speed = k < 3 ? settings.tumbleSpeed.Value() : settings.swayStrength.Value();
        turns[k].angle = Advanced(turns[k].angle, turns[k].rate, dt, speed);
    }
    const auto turn = [&](int k) { return objects3d::Radians(turns[k].angle); };
    const Matrix4 m = Scaling(s, s, s) * RotationX(turn(0)) * RotationZ(turn(2)) * RotationY(turn(1)) *
                      Translation(0.0f, 0.0f, kArm) * RotationY(turn(3)) * RotationX(turn(4)) * Translation(x, y, 0.0f);
    frame.matrix = frame.baseMatrix * m;
}
