#pragma once
// A node of a transform tree: the picture quad, every sprite array and every part of a 3D
// object is one. The layer draws a frame with world = its `matrix` x the picture matrix.

#include <memory>
#include <vector>

#include "platform/math/matrix4.h"
#include "platform/math/vector3.h"

class FrameNode;

// What moves a frame: once per frame it rewrites the frame's `matrix` (and may change its
// `mirrored` flag), starting from the frame's `baseMatrix`, before the frame is multiplied by
// its parent's matrix.
class FrameAnimator {
public:
    FrameAnimator() = default;
    FrameAnimator(const FrameAnimator&) = delete;
    FrameAnimator& operator=(const FrameAnimator&) = delete;
    virtual ~FrameAnimator() = default;

    virtual void Animate(FrameNode& frame) = 0;
};

class FrameNode {
public:
    FrameNode() = default;
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;
    virtual ~FrameNode() = default;

    float boundingRadius = 0.0f;
    platform::math::Vector3 boundingCentre{};
    platform::math::Matrix4 matrix = platform::math::Matrix4::Identity();      // current transform
    platform::math::Matrix4 baseMatrix = platform::math::Matrix4::Identity();  // rest transform
    bool mirrored = true;  // chooses the cull order of mesh drawing
    // Declared before the children, so that the children (and their animators) go first: an
    // animator may steer the animators of its frame's children.
    std::unique_ptr<FrameAnimator> animator;  // none: the frame rests at its base matrix
    std::vector<std::unique_ptr<FrameNode>> children;
};
