#include "generators/objects3d/butterfly_animators.h"

#include <cmath>

#include "generators/objects3d/object_math.h"

using namespace platform::math;
using objects3d::Radians;
using objects3d::RandomSpan;

namespace {

constexpr float kBankTurn = 25.0f;         // degrees of bank while the heading turns
constexpr float kTurnSlack = 5.0f;         // degrees of heading error that need no bank
constexpr float kPitchPace = 100.0f;       // below this pace the nose rises
constexpr float kPitchMax = 15.0f;         // degrees, at pace 0
constexpr float kFlapSpeed = 7.0f;         // wing degrees per scaled second per unit of rate
constexpr float kBobPerFlap = -3.0f / 45.0f;  // body pixels per wing degree
constexpr float kEdgePace = 300.0f;        // pace when turning back at an edge
constexpr float kEdgeTurnRate = 350.0f;    // degrees per scaled second
constexpr float kClimbIntoView = 100.0f;   // sinking back from above the view
constexpr float kClimbOutOfDepth = -190.0f;  // climbing back from below the view

}  // namespace

void ButterflyWingAnimator::Animate(FrameNode& frame) {
    frame.matrix = frame.baseMatrix * wingMatrix;
    frame.mirrored = wingMirrored;
}

ButterflyAnimator::ButterflyAnimator(Object3dGenerator& generator, ButterflyWingAnimator& leftWing,
                                     ButterflyWingAnimator& rightWing)
    : generator_(&generator), leftWing_(&leftWing), rightWing_(&rightWing) {
    position = generator.RandomPointInView();
    const auto h = static_cast<float>(360.0 * objects3d::RandomFraction());
    heading = {h, h, 350.0f};
    Bind(generator.size,
         std::make_unique<ValueController<std::uint32_t, ButterflyAnimator>>(&ButterflyAnimator::SizeChanged, *this),
         controls_);
}

void ButterflyAnimator::SizeChanged(std::uint32_t size) {
    const float s = static_cast<float>(size) / 100.0f;
    scale = Scaling(s, s, s);
}

void ButterflyAnimator::Animate(FrameNode& frame) {
    const float d = generator_->clock.dt;
    Matrix4 f = Attitude(frame.baseMatrix);
    BeatWings(d);
    f = Translation(0.0f, flap * kBobPerFlap, 0.0f) * f;
    Fly(d);
    f = f * Translation(position.x, position.y, position.z);
    climb.Step(d);
    heading.Step(d);
    bank.Step(d);
    pace.Step(d);
    StayInView();
    AdaptWings();
    Decide(generator_->clock.now);
    frame.matrix = scale * f;
}

Matrix4 ButterflyAnimator::Attitude(const Matrix4& base) {
    Matrix4 f = RotationY(Radians(heading.value)) * base;
    const float turn = heading.value - heading.target;
    if (turn < -kTurnSlack) {
        bank.Aim(kBankTurn, 0.0f);
    } else if (turn > kTurnSlack) {
        bank.Aim(-kBankTurn, 0.0f);
    }
    if (pace.value < kPitchPace) f = RotationX(Radians((1.0f - pace.value / kPitchPace) * kPitchMax)) * f;
    f = tilt * f;
    f = RotationZ(Radians(bank.value)) * f;
    if (bank.value == bank.target) bank.Aim(0.0f, 0.0f);
    return f;
}

void ButterflyAnimator::BeatWings(float d) {
    flap += d * kFlapSpeed * flapRate;
    if (flap > flapMax) flapRate = kFlapDownRate;
    if (flap < flapMin) flapRate = kFlapUpRate;
    const Matrix4 beat = RotationZ(Radians(flap));
    leftWing_->wingMatrix = beat;
    rightWing_->wingMatrix = beat * mirrorX;
    leftWing_->wingMirrored = flap > 0.0f;
    rightWing_->wingMirrored = flap < 0.0f;
}

void ButterflyAnimator::Fly(float d) {
    Vector3 velocity = TransformNormal({pace.value, 0.0f, 0.0f}, RotationY(Radians(heading.value)));
    velocity.y = climb.value;
    position = position + velocity * d;
    position.z = 0.0f;
}

void ButterflyAnimator::StayInView() {
    const auto view = generator_->ViewBounds();
    if (view.yMin > position.y) {
        gliding = true;
        climb.Aim(kClimbIntoView, 0.0f);
    } else if (view.yMax < position.y) {
        gliding = false;
        climb.Aim(kClimbOutOfDepth, 0.0f);
    }
    if (view.xMin > position.x) {
        heading.Aim(0.0f, kEdgeTurnRate);
        pace.Aim(kEdgePace, 0.0f);
    } else if (view.xMax < position.x) {
        heading.Aim(-180.0f, kEdgeTurnRate);
        pace.Aim(kEdgePace, 0.0f);
    }
}

void ButterflyAnimator::AdaptWings() {
    if (gliding == settled) return;
    if (gliding) {
        flapMax = 0.0f;
        if (flap < flapMin * 0.5f) {
            settled = true;
            flapRate = -std::fabs(flapRate) / 100.0f;  // the wings sink slowly and stay low
        }
        return;
    }
    settled = false;
    flapMax = -flapMin;
    flapRate = pace.value > 20.0f ? RandomSpan(kFlapDownRate, pace.value / 3.0f - 50.0f) : -kFlapDownRate;
}

void ButterflyAnimator::Decide(float clock) {
    if (gliding != settled || clock - lastDecision <= kDecisionInterval) return;
    switch (crt::rand() % 5) {
        case 0:
            gliding = false;
            climb.Aim(RandomSpan(-190.0f, 0.0f), 0.0f);
            break;
        case 1:
            gliding = true;
            climb.Aim(RandomSpan(100.0f, 150.0f), 0.0f);
            break;
        case 2:
            gliding = false;
            pace.Aim(RandomSpan(-25.0f, 300.0f), 0.0f);
            break;
        default:
            if (!settled && heading.value == heading.target) {
                const bool turnBack = crt::rand() % 2 == 0;
                const float rate = RandomSpan(50.0f, 350.0f);  // drawn before the target
                heading.Aim(turnBack ? RandomSpan(155.0f, 205.0f) : RandomSpan(-25.0f, 25.0f), rate);
            }
            break;
    }
    lastDecision = clock;
}
