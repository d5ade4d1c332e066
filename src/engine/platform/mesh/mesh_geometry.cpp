#include "platform/mesh/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

struct Vec3d {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3d ToVec(const float v[3]) { return {v[0], v[1], v[2]}; }

Vec3d Sub(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3d Cross(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double Length(const Vec3d& v) { return std::sqrt(Dot(v, v)); }

// Unit vector along v, or zero when v has no usable length.
Vec3d Normalised(const Vec3d& v) {
    const double length = Length(v);
    if (!(length > 0.0) || !std::isfinite(length)) return {};
    return {v.x / length, v.y / length, v.z / length};
}

void Store(const Vec3d& v, float out[3]) {
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
}

Vec3d UnitTriangleNormal(const float v0[3], const float v1[3], const float v2[3]) {
    const Vec3d p0 = ToVec(v0);
    return Normalised(Cross(Sub(ToVec(v1), p0), Sub(ToVec(v2), p0)));
}

// The angle between the edges leaving `corner` towards `a` and `b`; zero for a degenerate corner.
double CornerAngle(const float corner[3], const float a[3], const float b[3]) {
    const Vec3d p = ToVec(corner);
    const Vec3d u = Sub(ToVec(a), p), w = Sub(ToVec(b), p);
    const double lengths = Length(u) * Length(w);
    if (!(lengths > 0.0) || !std::isfinite(lengths)) return 0.0;
    return std::acos(std::clamp(Dot(u, w) / lengths, -1.0, 1.0));
}

void AddScaled(Vec3d& sum, const Vec3d& v, double scale) {
    sum.x += v.x * scale;
    sum.y += v.y * scale;
    sum.z += v.z * scale;
}

}  // namespace

void TriangleNormal(const float v0[3], const float v1[3], const float v2[3], float out[3]) {
    Store(UnitTriangleNormal(v0, v1, v2), out);
}

void ComputeVertexNormals(std::span<MeshVertex> vertices, std::span<const std::uint16_t> indices) {
    std::vector<Vec3d> sums(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const float* a = vertices[indices[i]].position;
        const float* b = vertices[indices[i + 1]].position;
        const float* c = vertices[indices[i + 2]].position;
        const Vec3d n = UnitTriangleNormal(a, b, c);
        AddScaled(sums[indices[i]], n, CornerAngle(a, b, c));
        AddScaled(sums[indices[i + 1]], n, CornerAngle(b, c, a));
        AddScaled(sums[indices[i + 2]], n, CornerAngle(c, a, b));
    }
    for (std::size_t v = 0; v < vertices.size(); ++v) Store(Normalised(sums[v]), vertices[v].normal);
}

BoundingSphere ComputeBoundingSphere(std::span<const MeshVertex> vertices) {
    BoundingSphere sphere{};
    if (vertices.empty()) return sphere;
    Vec3d centre;
    for (const MeshVertex& v : vertices) {
        centre.x += v.position[0];
        centre.y += v.position[1];
        centre.z += v.position[2];
    }
    const double count = static_cast<double>(vertices.size());
    centre = {centre.x / count, centre.y / count, centre.z / count};
    double radius = 0.0;
    for (const MeshVertex& v : vertices) radius = std::max(radius, Length(Sub(ToVec(v.position), centre)));
    Store(centre, sphere.centre);
    sphere.radius = static_cast<float>(radius);
    return sphere;
}

}  // namespace platform
