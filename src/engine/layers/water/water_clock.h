#pragma once
// The speed and the clock of the layers that move by themselves (the lake and the underwater
// layer). The stored speed value 50 is a factor of 1; the clock advances by at most 0.2 seconds
// of frame time per frame, times the factor, and a frame time earlier than the last runs it back.

#include "params/scaled_param.h"
#include "render/frame_clock.h"

struct WaterClock {
    static constexpr float kSpeedScale = 0.02f;  // factor per stored speed unit
    static constexpr std::uint32_t kDefaultSpeed = 50;

    WaterClock();

    // Advances to frame time `time` (seconds).
    void Tick(float time);
    // Scaled seconds since the layer started.
    float Now() const { return clock.now; }

    ScaledParam<float> speed;
    FrameClock clock;
};
