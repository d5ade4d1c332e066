#pragma once
// How the scene inside the glass ball moves: one accumulator of motion shared by every glass-ball
// layer alive (so a slide that follows another carries its motion on), advanced by the time
// between updates x speed / 16, and the two ways of reading it: a sideways sway and a horizontal
// roll with wrap-around.

#include <memory>

enum class BallMotionMode : int {
    Still = 0,
    RollLeft = 1,   // the scene rolls to the left, wrapping round
    RollRight = 2,  // to the right
    Sway = 3,       // swings from side to side: once every 32 seconds at speed 1
};

class BallMotion {
public:
    // The accumulator of the glass-ball layers alive; a fresh one (at 0) when there are none.
    static std::shared_ptr<BallMotion> Shared();

    // Moves on to frame time `time` (seconds) at `speed`; the first time seen only starts the clock.
    void Advance(float time, float speed);
    float Accumulator() const { return accumulator_; }

    // -1..1: |2 frac(acc / 2) - 1| x 2 - 1.
    float Sway() const;
    // 0..1: how far the rolled scene has moved, in target widths.
    float RollFraction(bool leftwards) const;

private:
    float accumulator_ = 0.0f;
    float lastTime_ = 0.0f;  // seconds
    bool started_ = false;
};
