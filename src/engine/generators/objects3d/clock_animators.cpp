#include "generators/objects3d/clock_animators.h"

#include "generators/objects3d/clock_generator.h"
#include "generators/objects3d/object_math.h"

using namespace platform::math;

DialAnimator::DialAnimator(ClockGenerator& clock) : clock_(&clock) {
    Bind(clock.size, std::make_unique<ValueController<std::uint32_t, DialAnimator>>(&DialAnimator::SizeChanged, *this),
         controls_);
    Bind(clock.placement, std::make_unique<ChangeController<DialAnimator>>(&DialAnimator::PlacementChanged, *this),
         controls_);
    PlacementChanged();
}

void DialAnimator::SizeChanged(std::uint32_t size) {
    RecomputeBox();
    const auto s = static_cast<float>(size);
    scale = Scaling(s, s, s);
}

void DialAnimator::PlacementChanged() {
    RecomputeBox();
    const auto& placement = clock_->placement;
    translation = Translation(static_cast<float>(placement.extra1.Value()), static_cast<float>(placement.extra2.Value()), 0.0f);
}

void DialAnimator::RecomputeBox() {
    auto& box = clock_->placement;
    const std::int64_t half = clock_->size.Value() / 2;
    const std::int64_t x = box.extra1.Value();
    const std::int64_t y = box.extra2.Value();
    // Edges out of the 32-bit range wrap, as the document's own arithmetic would.
    const auto assign = [](Param<std::int32_t>& edge, std::int64_t value) {
        edge.Assign(PlainParam<std::int32_t>(static_cast<std::int32_t>(value)));
    };
    assign(box.left, x - half);
    assign(box.right, x + half);
    assign(box.top, y - half);
    assign(box.bottom, y + half);
}

void DialAnimator::Animate(FrameNode& frame) { frame.matrix = scale * frame.baseMatrix * translation; }

float HandAnimator::AngleAt(Hand hand, const crt::LocalTimeOfDay& time) {
    const double minutes = time.minutes;
    if (hand == Hand::Minute) return static_cast<float>((time.seconds / 60.0 + minutes) * 6.0);
    return static_cast<float>((time.hours % 12 + minutes / 60.0) * 30.0);
}

void HandAnimator::Animate(FrameNode& frame) {
    if (const auto now = (*time_)()) angle_ = AngleAt(hand_, *now);
    frame.matrix = frame.baseMatrix * RotationY(objects3d::Radians(angle_));
}
