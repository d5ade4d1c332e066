#include "layers/water/water_clock.h"

WaterClock::WaterClock() {
    speed.SetScale(kSpeedScale, 0.0f);
    speed.SetValue(kDefaultSpeed);
}

void WaterClock::Tick(float time) { clock.Tick(time, speed.Result(), 1.0f, FrameClock::Backwards::AsIs); }
