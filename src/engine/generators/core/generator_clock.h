#pragma once
// Generators and screen effects keep their time on the frame clock (render/frame_clock.h).

#include "render/frame_clock.h"

using GeneratorClock = FrameClock;
