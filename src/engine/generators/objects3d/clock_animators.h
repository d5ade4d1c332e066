#pragma once
// The animators of the clock: the dial stands at the generator's centre at its size, and keeps
// the generator's placement box in step with them; each hand turns with the local time of day.

#include <cstdint>
#include <functional>
#include <optional>

#include "params/controller.h"
#include "platform/crt/local_time.h"
#include "platform/math/matrix4.h"
#include "render/frame_node.h"

class ClockGenerator;

// Where the hands read the time of day: the local wall clock in play, a fixed time in tests.
// None when the time cannot be read.
using LocalTimeSource = std::function<std::optional<crt::LocalTimeOfDay>()>;

class DialAnimator final : public FrameAnimator {
public:
    // Follows `clock`'s size and placement from now on (the clock must outlive it); binding to
    // the size rewrites the placement box at once from the centre and the size.
    explicit DialAnimator(ClockGenerator& clock);

    // matrix = scale x base x translation.
    void Animate(FrameNode& frame) override;

    platform::math::Matrix4 scale = platform::math::Matrix4::Identity();        // size, per mesh unit
    platform::math::Matrix4 translation = platform::math::Matrix4::Identity();  // to the centre

private:
    void SizeChanged(std::uint32_t size);
    void PlacementChanged();
    // The box edges from the centre and the size, stored with Assign (no observer but the edges'
    // undo records hears of it, so this never feeds back).
    void RecomputeBox();

    ClockGenerator* clock_;
    ControllerOwner controls_;
};

class HandAnimator final : public FrameAnimator {
public:
    enum class Hand : std::uint8_t { Minute = 0, Hour = 1 };

    // `time` must outlive the animator.
    HandAnimator(Hand hand, const LocalTimeSource& time) : hand_(hand), time_(&time) {}

    // matrix = base x the turn about mesh y for the time of day; while the time cannot be read
    // the hand keeps its last angle.
    void Animate(FrameNode& frame) override;

    // Degrees clockwise from twelve o'clock at `time`: the minute hand moves on with the seconds
    // and the hour hand with the minutes.
    static float AngleAt(Hand hand, const crt::LocalTimeOfDay& time);

    float angle() const { return angle_; }

private:
    Hand hand_;
    const LocalTimeSource* time_;
    float angle_ = 0.0f;  // degrees, the last angle shown
};
