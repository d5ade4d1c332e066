#pragma once
// A clock of scaled seconds that advances each frame by the frame's step times its owner's speed:
// the clock of generators, screen effects and the layers that animate by themselves. One frame
// counts for at most kLongestStep seconds, so a stall does not make everything jump.

struct FrameClock {
    static constexpr float kLongestStep = 0.2f;  // seconds of frame time per tick at most

    // How a frame time earlier than the last one counts.
    enum class Backwards {
        AsForwards,  // its distance counts as a step forwards (generators)
        AsIs,        // the clock runs back by it (screen effects, layers)
    };

    // Advances to frame time `time` (seconds): dt = step x speed x scale.
    void Tick(float time, float speed, float scale, Backwards backwards);

    float dt = 0.0f;        // scaled seconds of the last tick
    float now = 0.0f;       // scaled seconds since the clock started
    float lastTime = 0.0f;  // frame time of the last tick, seconds
};
