#pragma once
// Where the picture of the layer on show lies on the back buffer: rewritten by the layer whenever
// it is resized, read by generators and their rectangles.

#include <array>
#include <cstdint>
#include <optional>

// One corner of the picture rectangle: x, y in back-buffer pixels, depth z, texture u, v.
struct PlacementVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// A position in the picture's own pixels, origin top-left, y growing downwards.
struct PicturePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A picture rectangle as four corners in order: (left, bottom), (left, top), (right, bottom),
// (right, top), with texture coordinates (0, 1) (0, 0) (1, 1) (1, 0).
using PictureRectangle = std::array<PlacementVertex, 4>;

struct PicturePlacement {
    PictureRectangle rectangle{};
    float scaleX = 0.0f;  // back-buffer width over window width
    float scaleY = 0.0f;  // back-buffer height over window height
    std::uint32_t pictureWidth = 0;  // pixels
    std::uint32_t pictureHeight = 0;  // pixels

    float Left() const { return rectangle[1].x; }
    float Top() const { return rectangle[1].y; }
    float Right() const { return rectangle[3].x; }
    float Bottom() const { return rectangle[2].y; }

    // Maps a point in window pixels into picture pixels. None while the rectangle has no width or
    // no height: such a placement shows no picture.
    std::optional<PicturePoint> WindowToPicture(float x, float y) const;
};
