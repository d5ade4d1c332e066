#pragma once
// 4x4 float matrices in the row-vector convention the scene code was written for: a point p
// becomes p x M, the translation sits in the last row (m[3][0..2]), and in A x B the transform A
// applies first. Storage is row-major, m[row][column]; the element a scene formula calls _rc
// (1-based) is m[r-1][c-1]. Angles are in radians. Handed-ness follows the function name:
// the LH projections map view-space z from near to far onto depth 0..1 looking down +z.

#include <optional>

#include "platform/math/vector3.h"

namespace platform::math {

struct Matrix4 {
    float m[4][4] = {};

    static Matrix4 Identity();

    // The 16 floats in storage order, for uploading and comparing.
    const float* Data() const { return &m[0][0]; }
};

bool operator==(const Matrix4& a, const Matrix4& b);

// a x b: a applies first.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) { return Multiply(a, b); }

Matrix4 Translation(float x, float y, float z);
Matrix4 Scaling(float x, float y, float z);

// Rotations about one axis; with y up and z into the screen, a positive angle turns clockwise
// when looking from the positive axis towards the origin.
Matrix4 RotationX(float angle);
Matrix4 RotationY(float angle);
Matrix4 RotationZ(float angle);

// Orthographic projection of the box left..right, bottom..top, zNear..zFar onto clip space
// x, y in -1..1 and depth 0..1; the RH form looks down -z.
Matrix4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
Matrix4 OrthoOffCenterRH(float left, float right, float bottom, float top, float zNear, float zFar);

// Perspective projection with vertical field of view fovY and aspect = width / height.
Matrix4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// View matrix of an eye at `eye` looking at `at`, with `up` as the approximate up direction.
Matrix4 LookAtLH(Vector3 eye, Vector3 at, Vector3 up);

// The inverse, or nullopt when the matrix is singular.
std::optional<Matrix4> Inverse(const Matrix4& matrix);

Matrix4 Transpose(const Matrix4& matrix);

// (p, 1) x M, divided by the resulting w (when w is not zero).
Vector3 TransformCoord(Vector3 p, const Matrix4& matrix);

// (v, 0) x M: direction vectors, no translation.
Vector3 TransformNormal(Vector3 v, const Matrix4& matrix);

}  // namespace platform::math
