#pragma once
// A texture of the OpenGL device: the GL texture mirrors the levels. Formats map to GL as
//   A8R8G8B8 RGBA8 (uploaded as BGRA)   X8R8G8B8 RGBA8, alpha swizzled to 1
//   A8  R8, swizzled to (0, 0, 0, R)     L8  R8, swizzled to (R, R, R, 1)
//   V8U8 RG8_SNORM, V16U16 RG16_SNORM, both swizzled to (R, G, 1, 1)
// Rows are stored top-down, so texture coordinate v = 0 addresses the first (top) row.

#include <epoxy/gl.h>

#include "platform/gfx/gl_context_life.h"
#include "platform/gfx/texture_base.h"

namespace platform::gfx {

// How one format is stored and transferred.
struct GlFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    GLint swizzle[4];
};

GlFormat GlFormatOf(Format format);

class GlTexture final : public TextureBase {
public:
    GlTexture(RegistryPtr registry, GlLifePtr life, const TextureParams& params, bool cpuCopy);
    ~GlTexture() override;

    GLuint Name() const { return name_; }

protected:
    void UploadLevel(std::uint32_t level, std::span<const std::uint8_t> bytes) override;

private:
    GlLifePtr life_;
    GLuint name_ = 0;
};

// Binds a texture on the scratch unit, for uploads and readbacks outside the stages.
void BindScratchTexture(GLuint name);

}  // namespace platform::gfx
