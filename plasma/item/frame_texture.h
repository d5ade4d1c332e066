#pragma once
// The texture a SharedFrame item shows: one OpenGL texture, filled from a shared frame buffer by
// one upload straight from the mapped memory (no copy on the way), and kept when no new frame
// comes. Made, filled and deleted on the scene graph's thread, with its OpenGL context current.

#include <QSGTexture>

#include <cstdint>

class FrameTexture final : public QSGTexture {
    Q_OBJECT

public:
    FrameTexture() = default;
    ~FrameTexture() override;

    // Uploads width x height XRGB8888 pixels, rows top-down and packed (stride width x 4).
    void Upload(const std::uint8_t* pixels, int width, int height);

    int textureId() const override { return static_cast<int>(id_); }
    QSize textureSize() const override { return size_; }
    bool hasAlphaChannel() const override { return false; }
    bool hasMipmaps() const override { return false; }
    void bind() override;

private:
    unsigned id_ = 0;
    QSize size_;
};
