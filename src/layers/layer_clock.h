#pragma once
// The clock of a layer's animation: each update takes the time since the last one, at most
// kLongestStep seconds (a stalled frame does not make the animation jump), times a speed. A step
// back in time is taken as it is.

struct LayerClock {
    static constexpr float kLongestStep = 0.2f;  // seconds

    float lastStep = 0.0f;  // the last step, already scaled by the speed
    float lastTime = 0.0f;  // seconds, as last given to Advance

    // Moves to `time` (seconds) and returns the step, scaled by `speed`.
    float Advance(float time, float speed) {
        float step = time - lastTime;
        if (step > kLongestStep) step = kLongestStep;
        lastStep = step * speed;
        lastTime = time;
        return lastStep;
    }
};
