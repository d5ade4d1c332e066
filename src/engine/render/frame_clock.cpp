/*
 * Advances the clock, capping forward steps at kLongestStep; a backward step taken AsIs is not
 * limited.
 */
#include "render/frame_clock.h"

#include <algorithm>
#include <cmath>

void FrameClock::Tick(float time, float speed, float scale, Backwards backwards) {
    const float elapsed = time - lastTime;
    const float step = std::min(backwards == Backwards::AsForwards ? std::fabs(elapsed) : elapsed, kLongestStep);
    dt = step * speed * scale;
    now += dt;
    lastTime = time;
}
