/*
 * Turns a window point into picture pixels by way of its fraction across the rectangle on the back
 * buffer.
 */
#include "render/picture_placement.h"

std::optional<PicturePoint> PicturePlacement::WindowToPicture(float x, float y) const
{
    const float width = Right() - Left();
    const float height = Bottom() - Top();
    if (width == 0.0f || height == 0.0f) return std::nullopt;
    const float backBufferX = x * scaleX;
    const float backBufferY = y * scaleY;
    // Nothing is clamped: points outside the rectangle map outside the picture.
    return PicturePoint{static_cast<float>(pictureWidth) * (backBufferX - Left()) / width,
                        static_cast<float>(pictureHeight) * (backBufferY - Top()) / height};
}
