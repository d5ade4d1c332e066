#pragma once
// A value that glides towards its target at a signed rate, per unit of the generator's clock,
// and stops there: the butterflies' climb, heading, bank and pace.

#include <cmath>

struct SmoothedValue {
    float value = 0.0f;
    float target = 0.0f;
    float rate = 0.0f;  // signed: points from the value towards the target once aimed

    // One step of `d` clock units: value + d x rate, never past the target in the rate's
    // direction. A value at its target stays.
    void Step(float d) {
        if (value == target) return;
        value += d * rate;
        if ((rate > 0.0f && value > target) || (rate < 0.0f && value < target)) value = target;
    }

    // A new target; a non-zero `speed` becomes the rate's magnitude. The rate then points from
    // the value to the target (negative when the target is not above the value).
    void Aim(float newTarget, float speed) {
        const float magnitude = std::fabs(speed != 0.0f ? speed : rate);
        target = newTarget;
        rate = target > value ? magnitude : -magnitude;
    }
};
