#include "common_res/scene_sprites.h"

#include <algorithm>
#include <cmath>

#include "common_res/noise.h"

namespace common_res {

namespace {

constexpr float kPi = 3.14159265f;

// How far a point lies inside an ellipse, in units of its radii: below 1 inside.
float EllipseReach(float x, float y, Point centre, float radiusX, float radiusY) {
    const float dx = (x - centre.x) / radiusX, dy = (y - centre.y) / radiusY;
    return std::sqrt(dx * dx + dy * dy);
}

bool InEllipse(float x, float y, Point centre, float radiusX, float radiusY) {
    return EllipseReach(x, y, centre, radiusX, radiusY) < 1.0f;
}

// Whether the point lies inside the triangle a, b, c (either winding).
bool InTriangle(float x, float y, Point a, Point b, Point c) {
    const auto side = [&](Point p, Point q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

// A soft round glow: 1 at the centre, falling off as a Gaussian of the given width.
float Glow(float x, float y, Point centre, float width) {
    const float dx = x - centre.x, dy = y - centre.y;
    return std::exp(-(dx * dx + dy * dy) / (width * width));
}

}  // namespace

Canvas Fish() {
    Canvas canvas(128, 64);
    const Point body{72.0f, 32.0f};
    canvas.Render([&](float x, float y) -> Colour {
        const bool inBody = InEllipse(x, y, body, 44.0f, 16.0f);
        const bool inTail = InTriangle(x, y, {34.0f, 32.0f}, {6.0f, 12.0f}, {6.0f, 52.0f}) &&
                            !InEllipse(x, y, {2.0f, 32.0f}, 9.0f, 11.0f);  // a forked tail
        const bool inFin = InTriangle(x, y, {62.0f, 18.0f}, {84.0f, 17.0f}, {66.0f, 6.0f});
        if (!inBody && !inTail && !inFin) return {};
        if (InEllipse(x, y, {104.0f, 27.0f}, 3.0f, 3.0f)) return {0.05f, 0.05f, 0.08f, 1.0f};
        const Colour orange{1.0f, 0.45f, 0.08f, 1.0f}, white{1.0f, 0.97f, 0.92f, 1.0f};
        const float patches = TileableNoise(x / 14.0f, y / 14.0f, 16, 120);
        Colour colour = inBody && patches > 0.62f ? white : orange;
        // Darker along the back, lighter along the belly.
        colour = Shaded(colour, 0.75f + 0.35f * Clamp01((y - 16.0f) / 32.0f));
        return inBody ? colour : Faded(Shaded(orange, 0.9f), 0.85f);
    });
    return canvas;
}

Canvas Bird() {
    Canvas canvas(128, 64);
    const Colour ink{0.08f, 0.08f, 0.12f, 1.0f};
    canvas.Render([&](float x, float y) -> Colour {
        const bool body = InEllipse(x, y, {64.0f, 36.0f}, 32.0f, 8.0f);
        const bool head = InEllipse(x, y, {96.0f, 32.0f}, 9.0f, 8.0f);
        const bool beak = InTriangle(x, y, {103.0f, 29.0f}, {116.0f, 33.0f}, {103.0f, 36.0f});
        const bool wing = InTriangle(x, y, {76.0f, 32.0f}, {26.0f, 4.0f}, {52.0f, 34.0f});
        const bool tail = InTriangle(x, y, {36.0f, 34.0f}, {6.0f, 26.0f}, {18.0f, 40.0f}) ||
                          InTriangle(x, y, {36.0f, 38.0f}, {8.0f, 50.0f}, {20.0f, 38.0f});
        return body || head || beak || wing || tail ? ink : Colour{};
    });
    return canvas;
}

Canvas Wisp() {
    Canvas canvas(64, 64);
    const Point centre{32.0f, 32.0f};
    canvas.Shade([&](float x, float y) {
        const float light = std::min(1.0f, 0.9f * Glow(x, y, centre, 6.0f) + 0.55f * Glow(x, y, centre, 16.0f));
        return Faded(Mix({0.55f, 1.0f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, Glow(x, y, centre, 5.0f)), light);
    });
    return canvas;
}

Canvas Glint() {
    Canvas canvas(64, 64);
    canvas.Shade([](float x, float y) {
        const float dx = std::fabs(x - 32.0f), dy = std::fabs(y - 32.0f);
        const float rays = std::exp(-dy / 1.2f - dx / 13.0f) + std::exp(-dx / 1.2f - dy / 13.0f);
        const float halo = 0.6f * Glow(x, y, {32.0f, 32.0f}, 7.0f);
        return Faded({1.0f, 1.0f, 1.0f, 1.0f}, std::min(1.0f, rays + halo));
    });
    return canvas;
}

Canvas FogPuff() {
    Canvas canvas(128, 128);
    canvas.Shade([](float x, float y) {
        const float r = std::hypot(x - 64.0f, y - 64.0f) / 64.0f;
        const float billows = FractalNoise(x / 32.0f, y / 32.0f, 4, 4, 0.55f, 124);
        const float density = (1.0f - SmoothStep(0.25f, 1.0f, r + 0.25f * (billows - 0.5f))) * (0.45f + 0.55f * billows);
        return Faded({0.92f, 0.95f, 1.0f, 1.0f}, Clamp01(density));
    });
    return canvas;
}

Canvas LightBeam() {
    Canvas canvas(64, 256);
    canvas.Shade([](float x, float y) {
        const float across = std::exp(-std::pow((x - 32.0f) / 13.0f, 2.0f));
        const float v = y / 256.0f;
        const float along = SmoothStep(0.0f, 0.25f, v) * SmoothStep(1.0f, 0.6f, v);
        return Faded({1.0f, 0.95f, 0.78f, 1.0f}, 0.85f * across * along);
    });
    return canvas;
}

Canvas GrassBlade() {
    Canvas canvas(32, 128);
    canvas.Render([](float x, float y) -> Colour {
        const float t = Clamp01((127.0f - y) / 124.0f);  // 0 at the root, 1 at the tip
        const float middle = 15.0f + 6.0f * t * t;
        const float halfWidth = 5.5f * std::pow(1.0f - t, 0.7f);
        if (y > 127.5f || std::fabs(x - middle) >= halfWidth) return {};
        const Colour colour = Mix({0.08f, 0.28f, 0.06f, 1.0f}, {0.45f, 0.72f, 0.22f, 1.0f}, t);
        return Shaded(colour, 0.85f + 0.3f * (x - middle + halfWidth) / (2.0f * halfWidth));
    });
    return canvas;
}

Canvas Flower() {
    Canvas canvas(64, 128);
    const Colour green{0.16f, 0.45f, 0.12f, 1.0f};
    canvas.SoftLine({32.0f, 127.0f}, {32.0f, 36.0f}, 2.2f, green);
    const Point leaves[] = {{20.0f, 88.0f}, {44.0f, 72.0f}};
    for (const Point leaf : leaves) canvas.SoftLine({32.0f, leaf.y + 8.0f}, leaf, 4.0f, Shaded(green, 1.2f));
    const Point heart{32.0f, 30.0f};
    for (int petal = 0; petal < 5; ++petal) {
        const float angle = 2.0f * kPi * static_cast<float>(petal) / 5.0f - kPi / 2.0f;
        const Point at{heart.x + 12.0f * std::cos(angle), heart.y + 12.0f * std::sin(angle)};
        canvas.Disc(at, 10.0f, {1.0f, 0.55f, 0.72f, 1.0f}, 1.5f);
    }
    canvas.Disc(heart, 7.0f, {1.0f, 0.85f, 0.2f, 1.0f}, 1.5f);
    return canvas;
}

std::vector<Canvas> CandleFlameFrames() {
    // Each frame leans and stretches the flame a little differently.
    struct Shape {
        float lean, tip;
    };
    constexpr Shape kShapes[] = {{0.0f, 18.0f}, {3.0f, 24.0f}, {-2.0f, 14.0f}, {1.5f, 21.0f}, {-3.5f, 26.0f}};
    std::vector<Canvas> frames;
    for (const Shape shape : kShapes) {
        Canvas frame(64, 128);
        frame.Shade([&](float x, float y) {
            const float t = Clamp01((118.0f - y) / (118.0f - shape.tip));  // 0 at the wick, 1 at the tip
            const float middle = 32.0f + shape.lean * t * t;
            const float halfWidth = 13.0f * std::sin(kPi * std::pow(t, 0.6f)) + 0.5f;
            const float inside = y <= 118.0f && y >= shape.tip ? 1.0f - std::fabs(x - middle) / halfWidth : -1.0f;
            const float flame = SmoothStep(0.0f, 0.35f, inside);
            const float glow = 0.35f * Glow(x, y, {32.0f, 90.0f}, 22.0f);
            const Colour hot = Mix({1.0f, 0.45f, 0.08f, 1.0f}, {1.0f, 0.97f, 0.8f, 1.0f}, Clamp01(inside * 1.5f) * (1.0f - t));
            return Faded(hot, std::min(1.0f, flame + glow));
        });
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace common_res
