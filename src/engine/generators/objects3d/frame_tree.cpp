#include "generators/objects3d/frame_tree.h"

namespace objects3d {

void UpdateFrameTree(FrameNode& frame, const platform::math::Matrix4* parent) {
    if (frame.animator) {
        frame.animator->Animate(frame);
    } else {
        frame.matrix = frame.baseMatrix;
    }
    if (parent != nullptr) frame.matrix = frame.matrix * *parent;
    for (auto& child : frame.children) UpdateFrameTree(*child, &frame.matrix);
}

}  // namespace objects3d
