#include "generators/core/generator_clock.h"

#include <algorithm>
#include <cmath>

void GeneratorClock::Tick(float time, float speed, float scale, Backwards backwards) {
    const float elapsed = time - lastTime;
    const float step = std::min(backwards == Backwards::AsForwards ? std::fabs(elapsed) : elapsed, kLongestStep);
    dt = step * speed * scale;
    now += dt;
    lastTime = time;
}
