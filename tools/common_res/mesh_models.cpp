#include "common_res/mesh_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "common_res/butterfly.h"

namespace common_res {

namespace {

Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalised(Vec3 a) { return Scale(a, 1.0f / std::sqrt(Dot(a, a))); }

// One cross-section of a tube: its centre, its radius (0 closes the tube in a point) and the v
// coordinate it takes in the picture.
struct TubeRing {
    Vec3 centre;
    float radius;
    float v;
};

// The direction of the tube at ring i.
Vec3 TubeTangent(const std::vector<TubeRing>& rings, std::size_t i) {
    const std::size_t before = i == 0 ? 0 : i - 1, after = std::min(i + 1, rings.size() - 1);
    return Normalised(Sub(rings[after].centre, rings[before].centre));
}

// A closed tube through the rings, `segments` around. Around each ring the angle starts on the
// side of `up` and turns towards tangent x up; u follows the angle from 0 to 1, so the picture
// wraps once around. Seen from outside, every face runs clockwise on the picture, whose y grows
// downwards: the faces the layer's culling keeps for a mirrored frame, so the outside shows.
// Their (b - a) x (c - a) therefore points into the tube.
XMesh Tube(std::string name, const std::vector<TubeRing>& rings, int segments, Vec3 up) {
    XMesh mesh{std::move(name), {}, {}, {}};
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const Vec3 tangent = TubeTangent(rings, i);
        const Vec3 towardsUp = Normalised(Sub(up, Scale(tangent, Dot(up, tangent))));
        const Vec3 side = Cross(tangent, towardsUp);
        for (std::uint32_t j = 0; j < columns; ++j) {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 offset = Add(Scale(side, std::sin(angle)), Scale(towardsUp, std::cos(angle)));
            mesh.positions.push_back(Add(rings[i].centre, Scale(offset, rings[i].radius)));
            mesh.uvs.push_back({static_cast<float>(j) / static_cast<float>(segments), rings[i].v});
        }
    }
    for (std::uint32_t k = 0; k + 1 < rings.size(); ++k) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = k * columns + j, b = a + 1, d = a + columns, c = d + 1;
            if (rings[k].radius > 0.0f) mesh.faces.push_back({a, d, b});
            if (rings[k + 1].radius > 0.0f) mesh.faces.push_back({b, d, c});
        }
    }
    return mesh;
}

// Appends `part` to `mesh`.
void Append(XMesh& mesh, const XMesh& part) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
    mesh.uvs.insert(mesh.uvs.end(), part.uvs.begin(), part.uvs.end());
    for (const auto& f : part.faces) mesh.faces.push_back({f[0] + base, f[1] + base, f[2] + base});
}

// The body's radius at t (0 at the head's tip, 1 at the tail's): three swellings, for head,
// thorax and abdomen, over a thin core that keeps neck and waist from pinching shut.
float BodyRadius(float t) {
    const auto lobe = [t](float from, float to, float radius, float taper) {
        const float s = (t - (from + to) * 0.5f) / ((to - from) * 0.5f);  // -1 .. 1 across the lobe
        return std::fabs(s) >= 1.0f ? 0.0f : radius * std::sqrt(1.0f - s * s) * (1.0f - taper * s);
    };
    const float core = 2.4f * std::sqrt(std::sin(std::numbers::pi_v<float> * t));
    return std::max({core, lobe(0.0f, kButterflyNeck, 5.5f, 0.0f), lobe(kButterflyNeck, kButterflyWaist, 7.0f, 0.0f),
                     lobe(kButterflyWaist, 1.0f, 5.6f, 0.3f)});
}

constexpr float kBodyFront = 24.0f, kBodyLength = 60.0f;

std::vector<TubeRing> BodyRings() {
    constexpr int kRings = 48;
    std::vector<TubeRing> rings;
    for (int k = 0; k <= kRings; ++k) {
        const float t = static_cast<float>(k) / kRings;
        const float radius = (k == 0 || k == kRings) ? 0.0f : BodyRadius(t);
        rings.push_back({{0.0f, 0.0f, kBodyFront - kBodyLength * t}, radius, t});
    }
    return rings;
}

// An antenna from inside the head, curving forwards and upwards, ending in a club. `side` is +1
// for the left one, -1 for the right one.
std::vector<TubeRing> AntennaRings(float side) {
    constexpr int kRings = 14;
    constexpr float kShade = 0.02f;  // the head's plain dark band of the body picture
    std::vector<TubeRing> rings;
    for (int k = 0; k <= kRings; ++k) {
        const float s = static_cast<float>(k) / kRings;
        const Vec3 at{side * (1.5f + 8.0f * s), -3.5f - 14.0f * s - 4.0f * s * s, 21.0f + 20.0f * s};
        const float club = std::exp(-std::pow((s - 0.9f) / 0.05f, 2.0f));
        const float radius = (k == 0 || k == kRings) ? 0.0f : 0.45f + 0.75f * club;
        rings.push_back({at, radius, kShade});
    }
    return rings;
}

}  // namespace

XMesh ButterflyBodyMesh() {
    constexpr Vec3 kBelly{0.0f, 1.0f, 0.0f};
    XMesh body = Tube("ButterflyBody", BodyRings(), 16, kBelly);
    Append(body, Tube("Antenna", AntennaRings(1.0f), 6, kBelly));
    Append(body, Tube("Antenna", AntennaRings(-1.0f), 6, kBelly));
    return body;
}

XMesh ButterflyWingMesh() {
    constexpr float kRoot = 0.0f, kTip = 76.0f, kFront = 30.0f, kBack = -46.0f;
    XMesh wing{"ButterflyWing", {}, {}, {}};
    wing.positions = {{kRoot, 0.0f, kFront}, {kTip, 0.0f, kFront}, {kTip, 0.0f, kBack}, {kRoot, 0.0f, kBack}};
    wing.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    wing.faces = {{0, 2, 1}, {0, 3, 2}};  // the upper side (-y) is the front
    return wing;
}

XMesh ClockDiscMesh() {
    constexpr int kSides = 48;
    constexpr float kRadius = 50.0f;
    XMesh disc{"ClockDisc", {{0.0f, 0.0f, 0.0f}}, {{0.5f, 0.5f}}, {}};
    for (int i = 0; i < kSides; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
        const float x = kRadius * std::cos(angle), z = kRadius * std::sin(angle);
        disc.positions.push_back({x, 0.0f, z});
        disc.uvs.push_back({(x + kRadius) / (2.0f * kRadius), (kRadius - z) / (2.0f * kRadius)});
    }
    for (std::uint32_t i = 0; i < kSides; ++i) disc.faces.push_back({0, i + 1, (i + 1) % kSides + 1});
    return disc;
}

XMesh LeafMesh() {
    constexpr int kColumns = 4, kRows = 8;
    constexpr float kFold = 0.2f, kCurl = 0.12f;
    XMesh leaf{"Leaf", {}, {}, {}};
    for (int row = 0; row <= kRows; ++row) {
        for (int column = 0; column <= kColumns; ++column) {
            const float u = static_cast<float>(column) / kColumns, v = static_cast<float>(row) / kRows;
            const float x = u - 0.5f, y = 2.0f * v - 1.0f;
            leaf.positions.push_back({x, y, -kFold * std::fabs(x) - kCurl * y * y});
            leaf.uvs.push_back({u, v});
        }
    }
    for (std::uint32_t row = 0; row < kRows; ++row) {
        for (std::uint32_t column = 0; column < kColumns; ++column) {
            const std::uint32_t a = row * (kColumns + 1) + column, b = a + 1, c = a + kColumns + 1, d = c + 1;
            leaf.faces.push_back({a, b, c});
            leaf.faces.push_back({b, d, c});
        }
    }
    return leaf;
}

}  // namespace common_res
