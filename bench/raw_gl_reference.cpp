/*
 * Draws textured passes with direct OpenGL calls into two offscreen targets, as a yardstick for
 * the cost of a frame. The constructor uploads one picture and builds a full-screen quad;
 * DrawPasses repeats that quad, while DrawWork draws grids of triangles with shaders generated
 * from each pass's description, both kept for later calls. Construction and both drawing methods
 * run under a SavedGlState, so a renderer sharing the context finds the captured state as it left
 * it. The context has to be current from construction through destruction.
 */
#include "raw_gl_reference.h"

#include <string>
#include <utility>

namespace bench {
namespace {

// Locations 0 and 1 are the attribute indices set up for the quad and for the grids, so one vertex
// shader serves both.
constexpr const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 coordinate;
out vec2 uv;
void main() {
    gl_Position = vec4(position, 0.0, 1.0);
    uv = coordinate;
})";

constexpr const char* kFragmentSource = R"(#version 330 core
uniform sampler2D picture;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(picture, uv); })";

// The fragment shader of a pass reading `reads` texels per pixel: the first at the pixel's own
// coordinate, the others at coordinates scaled and shifted apart, the last one moved by the first
// read's value when `dependent`.
std::string ReadingSource(int reads, bool dependent) {
    // With 3 reads and no dependence, the extra reads are at uv * 1.5 + 0.1 and uv * 2.5 + 0.2.
    // With 2 dependent reads, the only extra one is the moved one. With 1 read the loop does not
    // run and `dependent` has no effect.
    std::string text = "#version 330 core\nuniform sampler2D picture;\nin vec2 uv;\nout vec4 colour;\nvoid main() {\n"
                       "    vec4 first = texture(picture, uv);\n    vec4 sum = first;\n";
    for (int read = 1; read < reads; ++read) {
        const std::string index = std::to_string(read);
        std::string at = "uv * " + index + ".5 + vec2(0.1 * " + index + ")";
        // Colour values run from 0 to 1, so the shift is at most 0.01 either way, 16 texels across
        // a 1600-wide picture. The coordinate is unknown until the first read has returned.
        if (dependent && read == reads - 1) at = "uv + (first.xy - 0.5) * 0.02";
        text += "    sum += texture(picture, " + at + ");\n";
    }
    // Summing makes every read contribute to the output, so none can be optimised away, and the
    // division keeps the result between 0 and 1.
    text += "    colour = sum / " + std::to_string(reads) + ".0;\n}\n";
    return text;
}

GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint LinkProgram(const char* fragmentSource = kFragmentSource) {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; it goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A shader that failed to compile also shows up here, since CompileShader does not check and
    // the link then fails. The constructor turns 0 into "not ready".
    return linked == GL_TRUE ? program : 0;
}

// The GL state DrawPasses changes, captured on construction and put back on destruction.
class SavedGlState {
public:
    SavedGlState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        // The active unit has to be read before this switch, and the texture and sampler bindings
        // after it, because those two belong to the active unit and the passes use unit 0.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        blend_ = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendFactors_[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendFactors_[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFactors_[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFactors_[3]);
        depth_ = glIsEnabled(GL_DEPTH_TEST);
        cull_ = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_);
    }
    ~SavedGlState() {
        glUseProgram(static_cast<GLuint>(program_));
        glBindVertexArray(static_cast<GLuint>(vertexArray_));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
        // Goes to unit 0, which the passes leave active; the caller's own unit may only be
        // selected after this.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glBindSampler(0, static_cast<GLuint>(sampler_));
        glActiveTexture(static_cast<GLenum>(activeTexture_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        Enable(GL_BLEND, blend_);
        glBlendFuncSeparate(static_cast<GLenum>(blendFactors_[0]), static_cast<GLenum>(blendFactors_[1]),
                            static_cast<GLenum>(blendFactors_[2]), static_cast<GLenum>(blendFactors_[3]));
        Enable(GL_DEPTH_TEST, depth_);
        Enable(GL_CULL_FACE, cull_);
        glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
    }
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

private:
    static void Enable(GLenum capability, GLboolean on) {
        if (on == GL_TRUE) {
            glEnable(capability);
        } else {
            glDisable(capability);
        }
    }

    GLint program_ = 0, vertexArray_ = 0, drawFramebuffer_ = 0, readFramebuffer_ = 0;
    GLint activeTexture_ = 0, texture_ = 0, sampler_ = 0;
    GLint viewport_[4] = {};
    GLint blendFactors_[4] = {};  // source and destination, colour then alpha
    GLboolean blend_ = GL_FALSE, depth_ = GL_FALSE, cull_ = GL_FALSE;
    GLboolean colourMask_[4] = {};
};

}  // namespace

RawGlReference::RawGlReference(std::uint32_t width, std::uint32_t height, std::uint32_t textureWidth,
                               std::uint32_t textureHeight, const std::vector<std::uint8_t>& texels)
    : width_(width), height_(height) {
    const SavedGlState saved;
    program_ = LinkProgram();

    // A triangle strip over the whole target: x, y, u, v.
    const float quad[] = {-1, -1, 0, 1, -1, 1, 0, 0, 1, -1, 1, 1, 1, 1, 1, 0};
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each vertex is four floats, 16 bytes, with the texture coordinate 8 bytes in. v is 0 at the
    // top edge (y = 1) and 1 at the bottom, so the first row of texels appears at the top.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter reads mipmaps; GL_LINEAR stays on level 0, the only one
    // uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(textureWidth), static_cast<GLsizei>(textureHeight), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    glGenTextures(2, targets_);
    glGenFramebuffers(2, framebuffers_);
    // Ready takes a linked program and two complete framebuffers; one failure leaves it false for
    // good.
    ready_ = program_ != 0;
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, targets_[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets_[i], 0);
        ready_ = ready_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
}

RawGlReference::~RawGlReference() {
    for (const auto& [key, program] : readingPrograms_) glDeleteProgram(program);
    for (const auto& [key, grid] : grids_) {
        glDeleteBuffers(1, &grid.buffer);
        glDeleteVertexArrays(1, &grid.vertexArray);
    }
    glDeleteFramebuffers(2, framebuffers_);
    glDeleteTextures(2, targets_);
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

void RawGlReference::DrawPasses(int passes) {
    {
        const SavedGlState saved;
        glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(program_);
        glBindVertexArray(vertexArray_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // A bound sampler object would override the filters set on the texture itself.
        glBindSampler(0, 0);
        for (int pass = 0; pass < passes; ++pass) {
            // Targets alternate, so three passes go to 0, 1, 0. No pass reads a target; each one
            // samples the uploaded picture.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[pass % 2]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    // Outside the block, so the saved state is already restored. Waiting here lets a clock read
    // after the call include the GPU's work.
    glFinish();
}

GLuint RawGlReference::ReadingProgram(int reads, bool dependent) {
    // A new key starts with program 0, which triggers the link; later calls with the same pair
    // reuse the result.
    GLuint& program = readingPrograms_[{reads, dependent}];
    if (program == 0) program = LinkProgram(ReadingSource(reads, dependent).c_str());
    return program;
}

// Triangles (x, y, u, v) over the band, cell by cell.
const RawGlReference::Grid& RawGlReference::GridFor(const ReferencePass& pass) {
    Grid& grid = grids_[{pass.coverage, pass.columns, pass.rows}];
    // A nonzero buffer marks a grid already built for this coverage and cell count.
    if (grid.buffer != 0) return grid;
    std::vector<float> vertices;
    const auto corner = [&](int column, int row) {
        // The band hangs from the top edge. With coverage 0.375, the last row has v = 0.375 and y
        // = 1 - 0.75 = 0.25, so the lower 0.625 of the target stays untouched.
        const float u = static_cast<float>(column) / static_cast<float>(pass.columns);
        const float v = pass.coverage * static_cast<float>(row) / static_cast<float>(pass.rows);
        vertices.insert(vertices.end(), {2.0f * u - 1.0f, 1.0f - 2.0f * v, u, v});
    };
    for (int row = 0; row < pass.rows; ++row) {
        for (int column = 0; column < pass.columns; ++column) {
            // Two triangles per cell, sharing the diagonal and repeating its corners because there
            // is no index buffer. A grid of 127 x 95 cells gives 12,065 * 6 = 72,390 vertices.
            for (const auto& [dc, dr] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                corner(column + dc, row + dr);
            }
        }
    }
    glGenVertexArrays(1, &grid.vertexArray);
    glBindVertexArray(grid.vertexArray);
    glGenBuffers(1, &grid.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, grid.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    grid.vertices = static_cast<GLsizei>(vertices.size() / 4);
    return grid;
}

void RawGlReference::DrawWork(std::span<const ReferencePass> passes) {
    {
        const SavedGlState saved;
        glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBindSampler(0, 0);
        int target = 0;
        for (const ReferencePass& pass : passes) {
            const Grid& grid = GridFor(pass);
            glUseProgram(ReadingProgram(pass.reads, pass.dependent));
            // Needed even after GridFor, which binds the vertex array only when it builds the
            // grid.
            glBindVertexArray(grid.vertexArray);
            if (pass.blended) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[target++ % 2]);
            glDrawArrays(GL_TRIANGLES, 0, grid.vertices);
        }
    }
    glFinish();
}

std::vector<std::uint8_t> BenchmarkPicture(std::uint32_t width, std::uint32_t height) {
    // Widening before multiplying keeps the byte count from wrapping at 32 bits.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* texel = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // The casts keep the low 8 bits, which gives a busy pattern without stored data. At x
            // = 100, y = 50 the texel is 86, 350 - 256 = 94 and 312 - 256 = 56.
            texel[0] = static_cast<std::uint8_t>(x ^ y);
            texel[1] = static_cast<std::uint8_t>(x * 3 + y);
            texel[2] = static_cast<std::uint8_t>((x * y) >> 4);
            // Opaque, so a blended pass over this picture does the blending work but ends with the
            // source colour.
            texel[3] = 255;
        }
    }
    return rgba;
}

}  // namespace bench
