// Frame trees: every frame's matrix ends as its own local transform followed by its ancestors',
// parents before children, and animators start from the base matrix every frame.

#include <gtest/gtest.h>

#include "generators/objects3d/frame_tree.h"

namespace {

using namespace platform::math;

// Turns its frame by a fixed step more each frame, from the base matrix, and records what its
// parent's matrix was when it ran.
class StepTurner final : public FrameAnimator {
public:
    explicit StepTurner(const FrameNode* parent = nullptr) : parent_(parent) {}
    void Animate(FrameNode& frame) override {
        turn_ += 0.25f;
        frame.matrix = frame.baseMatrix * RotationZ(turn_);
        if (parent_ != nullptr) seenParent = parent_->matrix;
    }
    Matrix4 seenParent{};

private:
    const FrameNode* parent_;
    float turn_ = 0.0f;
};

void ExpectNear(const Matrix4& actual, const Matrix4& expected) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << r << ", " << c;
    }
}

TEST(FrameTree, FrameWithoutAnimatorOrParentRestsAtItsBaseMatrix) {
    FrameNode frame;
    frame.baseMatrix = Scaling(2.0f, 3.0f, 4.0f) * Translation(5.0f, 6.0f, 7.0f);
    frame.matrix = Translation(100.0f, 0.0f, 0.0f);
    objects3d::UpdateFrameTree(frame, nullptr);
    EXPECT_EQ(frame.matrix, frame.baseMatrix);
}

TEST(FrameTree, ChildFollowsItsOwnTransformThenItsParentsFinalMatrix) {
    FrameNode root;
    root.baseMatrix = Translation(10.0f, 20.0f, 0.0f);
    root.animator = std::make_unique<StepTurner>();
    auto child = std::make_unique<FrameNode>();
    child->baseMatrix = Scaling(0.5f, 0.5f, 0.5f);
    auto turner = std::make_unique<StepTurner>(&root);
    StepTurner& childTurner = *turner;
    child->animator = std::move(turner);
    auto grandchild = std::make_unique<FrameNode>();
    grandchild->baseMatrix = Translation(1.0f, 0.0f, 0.0f);
    child->children.push_back(std::move(grandchild));
    root.children.push_back(std::move(child));

    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        const float turn = 0.25f * static_cast<float>(frame);
        const Matrix4 rootFinal = Translation(10.0f, 20.0f, 0.0f) * RotationZ(turn);
        const Matrix4 childFinal = Scaling(0.5f, 0.5f, 0.5f) * RotationZ(turn) * rootFinal;
        // The parent was final before the child's animator ran, and nothing accumulates.
        objects3d::UpdateFrameTree(root, nullptr);
        ExpectNear(childTurner.seenParent, rootFinal);
        ExpectNear(root.matrix, rootFinal);
        ExpectNear(root.children[0]->matrix, childFinal);
        ExpectNear(root.children[0]->children[0]->matrix, Translation(1.0f, 0.0f, 0.0f) * childFinal);
    }
}

}  // namespace
