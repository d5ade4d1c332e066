#include "layers/glass_ball/ball_motion.h"

#include <cmath>

namespace {

constexpr float kRate = 0.0625f;  // accumulator per second at speed 1

float Fraction(float value) { return value - std::floor(value); }

}  // namespace

std::shared_ptr<BallMotion> BallMotion::Shared() {
    static std::weak_ptr<BallMotion> shared;
    std::shared_ptr<BallMotion> motion = shared.lock();
    if (!motion) {
        motion = std::make_shared<BallMotion>();
        shared = motion;
    }
    return motion;
}

void BallMotion::Advance(float time, float speed) {
    if (!started_) {
        lastTime_ = time;
        started_ = true;
    }
    accumulator_ += (time - lastTime_) * speed * kRate;
    lastTime_ = time;
}

float BallMotion::Sway() const { return std::fabs(2.0f * Fraction(0.5f * accumulator_) - 1.0f) * 2.0f - 1.0f; }

float BallMotion::RollFraction(bool leftwards) const {
    return Fraction(leftwards ? -0.5f * accumulator_ : 0.5f * accumulator_);
}
