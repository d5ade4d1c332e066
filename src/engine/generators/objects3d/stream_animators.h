#pragma once
// Animators of the copies of a falling-mesh array. A stream animator carries a point across the
// picture in the settings' direction, with a random sideways sway that is reconsidered now and
// then, re-entering at the opposite edge when the point has left the picture by more than half a
// copy's size. The leaf-fall animator builds its copy's transform on that point: the mesh
// centred, scaled to the set size, tumbled about its centre and swung on a short arm.
//
// All copies of one array read the array's frame time (the shared time, seconds) and step by
// |time - last time| clamped to 0.2 s, whatever the time did.

#include <array>

#include "generators/objects3d/fall_settings.h"
#include "render/frame_node.h"
#include "render/picture_placement.h"

// What every copy of one array shares; the array owns it and it outlives the animators.
struct StreamSurroundings {
    float time = 0.0f;                             // the shared time, seconds
    const PicturePlacement* placement = nullptr;   // the picture the copies drift over
    const FallSettings* settings = nullptr;        // the generator copy's
};

class StreamAnimator : public FrameAnimator {
public:
    static constexpr float kLongestStep = 0.2f;  // seconds

    // A point at a random place of the picture, with a random sway and speed factor: draws x,
    // y, the sway, then the speed factor.
    explicit StreamAnimator(const StreamSurroundings& surroundings);

    // Moves the point one step; the frame is left alone.
    void Animate(FrameNode& frame) override;

    float x = 0.0f;            // picture pixels
    float y = 0.0f;
    float drift = 0.0f;        // -1..1, the sideways sway factor
    float lastDriftChange = 0.0f;  // shared time of the last sway decision
    float speedFactor = 0.0f;  // 0.07..0.13
    float lastTime = 0.0f;     // shared time of the previous step
    float dt = 0.0f;           // seconds of the current step

protected:
    const StreamSurroundings& Surroundings() const { return *surroundings_; }
    const FallSettings& Settings() const { return *surroundings_->settings; }

private:
    // Re-places the point at the opposite edge when it has left the picture by more than
    // `margin` pixels in the direction of `step`; true when it did.
    bool Wrap(float stepX, float stepY, float margin);
    void ReconsiderSway();

    const StreamSurroundings* surroundings_;
};

class LeafFallAnimator final : public StreamAnimator {
public:
    // The stream's draws, then the five turns: three tumbling ones of 7 to 10 degrees either way
    // (two draws each: sign, size) and two swinging ones, half of them still and the others 3 to
    // 7 degrees either way (three draws each: still or not, sign, size).
    explicit LeafFallAnimator(const StreamSurroundings& surroundings);

    // The stream step, then matrix = base x scale x tumble (x, z, y) x the arm (0, 0, 50) x swing
    // (y, x) x the point's translation.
    void Animate(FrameNode& frame) override;

    // The scale that brings a mesh of bounding radius `radius` to a radius of fallSize / 2; 0 for
    // a mesh without extent (radius 0, or not finite), which is a point and shows nothing.
    static float ScaleFor(std::uint32_t fallSize, float radius);

    struct Turn {
        float rate;   // degrees per second per unit of tumble or sway speed / 0.4
        float angle;  // degrees, kept within one turn either way
    };
    std::array<Turn, 5> turns{};  // 0..2 tumble, 3..4 swing
};
