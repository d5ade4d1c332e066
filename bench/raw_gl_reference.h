#pragma once
// The cost floor that frame benchmarks compare with: N full-screen textured passes drawn with
// plain OpenGL calls (one hand-written shader, one vertex buffer, one linear-filtered texture)
// into colour framebuffers of the back buffer's size, ending with glFinish. Passes alternate
// between two framebuffers, so that a renderer that drops work hidden by a later opaque draw
// (as Mesa's software rasteriser does) still draws every pass. It saves and
// restores the GL state it touches, so it can share a context with the graphics device.

#include <cstdint>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include <epoxy/gl.h>

namespace bench {

// One pass of a like-for-like reference: a full-width band from the top of the target over
// `coverage` of its height, as a grid of `columns` x `rows` cells of two triangles each, reading
// `reads` texels of the picture per pixel (each further read at a coordinate of its own; with
// `dependent`, the last one moved by the first read's value), blended by source alpha or not.
struct ReferencePass {
    float coverage = 1.0f;
    int reads = 1;
    bool dependent = false;
    bool blended = false;
    int columns = 1;
    int rows = 1;
};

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
    // Draws the passes, each into the other framebuffer, and waits for them to finish.
    void DrawWork(std::span<const ReferencePass> passes);

    // True when every GL object was made and the framebuffer is complete.
    bool Ready() const { return ready_; }

private:
    struct Grid {
        GLuint vertexArray = 0;
        GLuint buffer = 0;
        GLsizei vertices = 0;
    };
    GLuint ReadingProgram(int reads, bool dependent);
    const Grid& GridFor(const ReferencePass& pass);

    std::map<std::pair<int, bool>, GLuint> readingPrograms_;
    std::map<std::tuple<float, int, int>, Grid> grids_;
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
