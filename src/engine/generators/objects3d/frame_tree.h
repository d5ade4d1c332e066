#pragma once
// Frame trees of the 3D objects: each frame's matrix ends as its own local transform followed by
// the transforms of all its ancestors.

#include "render/frame_node.h"

namespace objects3d {

// Moves `frame` and its subtree one frame on: the frame's animator writes its matrix (a frame
// without one rests at its base matrix), the matrix is followed by `parent` when there is one
// (matrix x parent), and then each child in list order gets this frame's matrix as its parent.
// Animators therefore always start from their frame's base matrix, never from last frame's result.
void UpdateFrameTree(FrameNode& frame, const platform::math::Matrix4* parent);

}  // namespace objects3d
