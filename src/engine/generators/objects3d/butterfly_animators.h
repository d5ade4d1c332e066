#pragma once
// The animators of one butterfly. The body's animator flies it over the picture with a small
// random decision process (climb, glide, change pace, turn back) inside the generator's view
// rectangle, and beats the two wings through their own animators. Everything runs on the
// generator's clock: distances in picture pixels, rates per scaled second, angles in degrees.

#include <cstdint>

#include "generators/objects3d/object3d_generator.h"
#include "generators/objects3d/smoothed_value.h"
#include "params/controller.h"
#include "platform/math/matrix4.h"
#include "render/frame_node.h"

// Turns a wing frame the way the body's animator last set it.
class ButterflyWingAnimator final : public FrameAnimator {
public:
    void Animate(FrameNode& frame) override;

    platform::math::Matrix4 wingMatrix = platform::math::Matrix4::Identity();
    bool wingMirrored = true;
};

class ButterflyAnimator final : public FrameAnimator {
public:
    // Flap rates: the wings turn 7 x rate degrees per scaled second.
    static constexpr float kFlapUpRate = 100.0f;
    static constexpr float kFlapDownRate = -160.0f;
    static constexpr float kDecisionInterval = 0.25f;  // scaled seconds between random decisions

    // A butterfly of `generator` (which must outlive it) at a random point of its view, with a
    // random heading: draws x, y, then the heading. The wing animators belong to the wing frames;
    // this animator only steers them.
    ButterflyAnimator(Object3dGenerator& generator, ButterflyWingAnimator& leftWing, ButterflyWingAnimator& rightWing);

    void Animate(FrameNode& frame) override;

    float flap = 0.0f;  // wing angle, degrees
    float flapRate = kFlapUpRate;
    float flapMax = 55.0f;
    float flapMin = -55.0f;
    platform::math::Vector3 position{};  // picture pixels
    SmoothedValue climb{50.0f, 50.0f, 250.0f};  // vertical speed, pixels per scaled second, down positive
    SmoothedValue heading;                      // degrees: 0 flies right, 180 left
    SmoothedValue bank{0.0f, 0.0f, 50.0f};      // degrees
    SmoothedValue pace{50.0f, 50.0f, 350.0f};   // forward speed, pixels per scaled second
    platform::math::Matrix4 tilt = platform::math::RotationX(0.17453294f);  // 10 degrees
    platform::math::Matrix4 mirrorX = platform::math::Scaling(-1.0f, 1.0f, 1.0f);
    platform::math::Matrix4 scale = platform::math::Matrix4::Identity();  // size / 100
    bool gliding = false;  // the state chosen last
    bool settled = false;  // the state the wings have adapted to
    float lastDecision = 0.0f;  // generator clock at the last random decision

private:
    void SizeChanged(std::uint32_t size);
    // Heading, pitch, tilt and bank in front of the base matrix; the bank eases back once reached.
    platform::math::Matrix4 Attitude(const platform::math::Matrix4& base);
    // Moves the wing angle and hands it to the wings.
    void BeatWings(float d);
    // Moves the position along the heading at the pace, and vertically at the climb.
    void Fly(float d);
    // Turns back or climbs when the position has left the view.
    void StayInView();
    // Lets the wings follow a change between flapping and gliding.
    void AdaptWings();
    // Every quarter of a scaled second, one random change of course.
    void Decide(float clock);

    Object3dGenerator* generator_;
    ButterflyWingAnimator* leftWing_;
    ButterflyWingAnimator* rightWing_;
    ControllerOwner controls_;
};
