// Matrix and vector arithmetic in the row-vector convention, checked on known values.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/math/matrix4.h"

namespace {

using namespace platform::math;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathVector3, ProductsAndLength) {
    EXPECT_EQ(Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}), (Vector3{0, 0, 1}));
    EXPECT_EQ(Cross({0, 1, 0}, {1, 0, 0}), (Vector3{0, 0, -1}));
    EXPECT_FLOAT_EQ(Length({3, 4, 12}), 13.0f);
    ExpectNear(Normalize({0, 3, 4}), {0, 0.6f, 0.8f});
    EXPECT_EQ(Normalize({0, 0, 0}), (Vector3{0, 0, 0}));
}

// In A x B, A applies first: scaling then translating moves the scaled point.
TEST(MathMatrix4, ProductAppliesTheLeftMatrixFirst) {
    const Matrix4 scaleThenMove = Scaling(2, 3, 4) * Translation(10, 20, 30);
    ExpectNear(TransformCoord({1, 1, 1}, scaleThenMove), {12, 23, 34});
    const Matrix4 moveThenScale = Translation(10, 20, 30) * Scaling(2, 3, 4);
    ExpectNear(TransformCoord({1, 1, 1}, moveThenScale), {22, 63, 124});
    EXPECT_EQ(Matrix4::Identity() * scaleThenMove, scaleThenMove);
}

TEST(MathMatrix4, RotationsTurnAxesIntoEachOther) {
    const float quarter = std::numbers::pi_v<float> / 2;
    ExpectNear(TransformNormal({1, 0, 0}, RotationZ(quarter)), {0, 1, 0});
    ExpectNear(TransformNormal({0, 1, 0}, RotationX(quarter)), {0, 0, 1});
    ExpectNear(TransformNormal({0, 0, 1}, RotationY(quarter)), {1, 0, 0});
    ExpectNear(TransformNormal({5, 0, 0}, Translation(1, 2, 3)), {5, 0, 0});
}

// The picture camera: one unit per pixel of a 1600 x 1200 target, origin top-left, y down.
TEST(MathMatrix4, OrthographicOffCentreMapsTheBoxToClipSpace) {
    const Matrix4 lh = OrthoOffCenterLH(0, 1600, 1200, 0, -5000, 5000);
    ExpectNear(TransformCoord({0, 0, -5000}, lh), {-1, 1, 0});
    ExpectNear(TransformCoord({1600, 1200, 5000}, lh), {1, -1, 1});
    ExpectNear(TransformCoord({800, 600, 0}, lh), {0, 0, 0.5f});
    // Right-handed: depth grows towards -z.
    const Matrix4 rh = OrthoOffCenterRH(-15, 15, -10, 10, -1, 2000);
    ExpectNear(TransformCoord({15, 10, 1}, rh), {1, 1, 0});
    ExpectNear(TransformCoord({-15, -10, -2000}, rh), {-1, -1, 1});
}

TEST(MathMatrix4, PerspectiveMapsTheFrustum) {
    const float fov = std::numbers::pi_v<float> / 4;
    const Matrix4 projection = PerspectiveFovLH(fov, 2.0f, 1.0f, 3000.0f);
    ExpectNear(TransformCoord({0, 0, 1}, projection), {0, 0, 0});
    ExpectNear(TransformCoord({0, 0, 3000}, projection), {0, 0, 1}, 1e-4f);
    const float edge = std::tan(fov / 2) * 100;  // top of the view at distance 100
    ExpectNear(TransformCoord({2 * edge, edge, 100}, projection), {1, 1, TransformCoord({0, 0, 100}, projection).z});
}

TEST(MathMatrix4, LookAtMovesTheEyeToTheOrigin) {
    const Matrix4 view = LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(TransformCoord({3, 4, 0}, view), {3, 4, 1});
    const Matrix4 sideways = LookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(TransformCoord({0, 0, 0}, sideways), {0, 0, 10});
    ExpectNear(TransformCoord({0, 0, 5}, sideways), {5, 0, 10});  // +z is to the right when looking down -x
}

// The water camera: a rotation and a translation, undone by the inverse.
TEST(MathMatrix4, InverseUndoesAndSingularMatricesHaveNone) {
    Matrix4 pose = RotationX(-1.5707964f);
    pose.m[3][1] = 120.0f;
    const std::optional<Matrix4> inverse = Inverse(pose);
    ASSERT_TRUE(inverse.has_value());
    ExpectNear(TransformCoord({0, 120, 0}, *inverse), {0, 0, 0}, 1e-4f);
    const Matrix4 product = pose * *inverse;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
    }
    EXPECT_FALSE(Inverse(Scaling(1, 0, 1)).has_value());
}

TEST(MathMatrix4, TransposeAndHomogeneousDivide) {
    Matrix4 m = Matrix4::Identity();
    m.m[0][3] = 1.0f;  // w = 1 + x
    EXPECT_EQ(Transpose(m).m[3][0], 1.0f);
    ExpectNear(TransformCoord({1, 4, 6}, m), {0.5f, 2, 3});
    m.m[3][3] = 0.0f;
    ExpectNear(TransformCoord({0, 4, 6}, m), {0, 4, 6});  // w = 0 leaves the point undivided
}

}  // namespace
