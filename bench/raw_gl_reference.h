#pragma once
// The cost floor that frame benchmarks compare with: N full-screen textured passes drawn with
// plain OpenGL calls (one hand-written shader, one vertex buffer, one linear-filtered texture)
// into colour framebuffers of the back buffer's size, ending with glFinish. Passes alternate
// between two framebuffers, so that a renderer that drops work hidden by a later opaque draw
// (as Mesa's software rasteriser does) still draws every pass. It saves and
// restores the GL state it touches, so it can share a context with the graphics device.

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace bench {

class RawGlReference {
public:
    // Needs a current OpenGL 3.3 core context. `texels` are RGBA bytes, rows top-down.
    RawGlReference(std::uint32_t width, std::uint32_t height, std::uint32_t textureWidth,
                   std::uint32_t textureHeight, const std::vector<std::uint8_t>& texels);
    ~RawGlReference();
    RawGlReference(const RawGlReference&) = delete;
    RawGlReference& operator=(const RawGlReference&) = delete;

    // Draws `passes` full-target textured quads and waits for them to finish.
    void DrawPasses(int passes);

    // True when every GL object was made and the framebuffer is complete.
    bool Ready() const { return ready_; }

private:
    std::uint32_t width_;
    std::uint32_t height_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint texture_ = 0;
    GLuint targets_[2] = {};
    GLuint framebuffers_[2] = {};
    bool ready_ = false;
};

// A picture of the given size with some structure in it (RGBA bytes, rows top-down), the same
// for every benchmark.
std::vector<std::uint8_t> BenchmarkPicture(std::uint32_t width, std::uint32_t height);

}  // namespace bench
