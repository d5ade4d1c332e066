#pragma once
// Compiles and links GLSL programs for the OpenGL device: every source gets the version line and
// the declarations of program.h prepended. Counts what it links.

#include <cstdint>
#include <string>
#include <string_view>

#include <epoxy/gl.h>

#include "platform/gfx/gl_context_life.h"

namespace platform::gfx {

// Texture units 0 to 3 are the stages; this one is free for uploads and readbacks.
inline constexpr GLuint kScratchTextureUnit = 4;

// Vertex attribute locations of the vertex elements.
enum AttributeLocation : GLuint {
    kAttributePosition = 0,
    kAttributeNormal = 1,
    kAttributeDiffuse = 2,
    kAttributeSpecular = 3,
    kAttributeTexCoord0 = 4,  // + set index
};

class GlShaderLinker {
public:
    explicit GlShaderLinker(GlLifePtr life) : life_(std::move(life)) {}

    // Links a program from the two bodies; with `fixedFunctionInputs` the fragment shader also
    // sees the fixed-function vertex outputs. Returns 0, with the compiler's or linker's log in
    // `error`, on failure.
    GLuint Link(std::string_view vertexBody, std::string_view fragmentBody, bool fixedFunctionInputs,
                std::string& error);
    void Delete(GLuint program);

    std::uint64_t LinkedCount() const { return linked_; }

private:
    GlLifePtr life_;
    std::uint64_t linked_ = 0;
};

}  // namespace platform::gfx
