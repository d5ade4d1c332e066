#include "platform/math/matrix4.h"

#include <cmath>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace platform::math {

Matrix4 Matrix4::Identity() {
    Matrix4 result;
    for (int i = 0; i < 4; ++i) result.m[i][i] = 1.0f;
    return result;
}

bool operator==(const Matrix4& a, const Matrix4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
            result.m[row][column] = sum;
        }
    }
    return result;
}

Matrix4 Translation(float x, float y, float z) {
    Matrix4 result = Matrix4::Identity();
    result.m[3][0] = x;
    result.m[3][1] = y;
    result.m[3][2] = z;
    return result;
}

Matrix4 Scaling(float x, float y, float z) {
    Matrix4 result;
    result.m[0][0] = x;
    result.m[1][1] = y;
    result.m[2][2] = z;
    result.m[3][3] = 1.0f;
    return result;
}

Matrix4 RotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 result = Matrix4::Identity();
    result.m[1][1] = c;
    result.m[1][2] = s;
    result.m[2][1] = -s;
    result.m[2][2] = c;
    return result;
}

Matrix4 RotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 result = Matrix4::Identity();
    result.m[0][0] = c;
    result.m[0][2] = -s;
    result.m[2][0] = s;
    result.m[2][2] = c;
    return result;
}

Matrix4 RotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 result = Matrix4::Identity();
    result.m[0][0] = c;
    result.m[0][1] = s;
    result.m[1][0] = -s;
    result.m[1][1] = c;
    return result;
}

namespace {

// The x and y rows shared by both orthographic forms.
Matrix4 OrthoOffCenterXY(float left, float right, float bottom, float top) {
    Matrix4 result;
    result.m[0][0] = 2.0f / (right - left);
    result.m[1][1] = 2.0f / (top - bottom);
    result.m[3][0] = (left + right) / (left - right);
    result.m[3][1] = (top + bottom) / (bottom - top);
    result.m[3][3] = 1.0f;
    return result;
}

}  // namespace

Matrix4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4 result = OrthoOffCenterXY(left, right, bottom, top);
    result.m[2][2] = 1.0f / (zFar - zNear);
    result.m[3][2] = zNear / (zNear - zFar);
    return result;
}

Matrix4 OrthoOffCenterRH(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4 result = OrthoOffCenterXY(left, right, bottom, top);
    result.m[2][2] = 1.0f / (zNear - zFar);
    result.m[3][2] = zNear / (zNear - zFar);
    return result;
}

Matrix4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    Matrix4 result;
    result.m[0][0] = yScale / aspect;
    result.m[1][1] = yScale;
    result.m[2][2] = zFar / (zFar - zNear);
    result.m[2][3] = 1.0f;
    result.m[3][2] = -zNear * zFar / (zFar - zNear);
    return result;
}

Matrix4 LookAtLH(Vector3 eye, Vector3 at, Vector3 up) {
    const Vector3 zAxis = Normalize(at - eye);
    const Vector3 xAxis = Normalize(Cross(up, zAxis));
    const Vector3 yAxis = Cross(zAxis, xAxis);
    Matrix4 result = Matrix4::Identity();
    const Vector3 axes[3] = {xAxis, yAxis, zAxis};
    for (int column = 0; column < 3; ++column) {
        result.m[0][column] = axes[column].x;
        result.m[1][column] = axes[column].y;
        result.m[2][column] = axes[column].z;
        result.m[3][column] = -Dot(axes[column], eye);
    }
    return result;
}

std::optional<Matrix4> Inverse(const Matrix4& matrix) {
    // GLM reads our row-major storage as the transpose; inverting the transpose and storing it
    // back the same way yields the inverse of the original.
    const glm::mat4 transposed = glm::make_mat4(matrix.Data());
    const float determinant = glm::determinant(transposed);
    if (determinant == 0.0f || !std::isfinite(determinant)) return std::nullopt;
    const glm::mat4 inverse = glm::inverse(transposed);
    Matrix4 result;
    std::memcpy(result.m, glm::value_ptr(inverse), sizeof result.m);
    return result;
}

Matrix4 Transpose(const Matrix4& matrix) {
    Matrix4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) result.m[row][column] = matrix.m[column][row];
    }
    return result;
}

namespace {

// (v, w) x M, all four components.
void TransformRow(Vector3 v, float w, const Matrix4& matrix, float out[4]) {
    for (int column = 0; column < 4; ++column) {
        out[column] = v.x * matrix.m[0][column] + v.y * matrix.m[1][column] +
                      v.z * matrix.m[2][column] + w * matrix.m[3][column];
    }
}

}  // namespace

Vector3 TransformCoord(Vector3 p, const Matrix4& matrix) {
    float out[4];
    TransformRow(p, 1.0f, matrix, out);
    const float scale = out[3] != 0.0f ? 1.0f / out[3] : 1.0f;
    return {out[0] * scale, out[1] * scale, out[2] * scale};
}

Vector3 TransformNormal(Vector3 v, const Matrix4& matrix) {
    float out[4];
    TransformRow(v, 0.0f, matrix, out);
    return {out[0], out[1], out[2]};
}

}  // namespace platform::math
