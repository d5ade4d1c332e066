/*
 * Creates, fills and deletes the GL texture that mirrors a texture's levels. The constructor
 * allocates every level at its final size, and UploadLevel later replaces the contents of one
 * level without reallocating it. Both take the transfer layout from GlFormatOf and bind through
 * the scratch unit, which leaves the stage bindings alone but changes the active texture unit.
 */
#include "platform/gfx/gl_texture.h"

#include <utility>
#include <vector>

#include "platform/gfx/gl_shader_linker.h"

namespace platform::gfx {

// The swizzles make a shader read the same channels that DecodeTexel returns: A8 gives (0, 0, 0,
// a), and the two signed formats give 1 for blue and alpha.
GlFormat GlFormatOf(Format format) {
    switch (format) {
        case Format::X8R8G8B8:
            // Stored without alpha: as a target it reads back alpha 1 and ignores alpha writes.
            return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        case Format::A8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
        case Format::L8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}};
        case Format::V8U8:
            return {GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}};
        case Format::V16U16:
            return {GL_RG16_SNORM, GL_RG, GL_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}};
        case Format::A8R8G8B8:
        case Format::D24S8:
        case Format::Unknown:
            break;
    }
    // BGRA with unsigned bytes matches the memory order blue, green, red, alpha. Formats with no
    // case of their own also get this layout.
    return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
}

// The scratch unit stays active afterwards, so code that binds a stage texture must select its own
// unit first.
void BindScratchTexture(GLuint name) {
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(GL_TEXTURE_2D, name);
}

GlTexture::GlTexture(RegistryPtr registry, GlLifePtr life, const TextureParams& params, bool cpuCopy)
    : TextureBase(std::move(registry), params, cpuCopy), life_(std::move(life)) {
    const GlFormat gl = GlFormatOf(TexelFormat());
    glGenTextures(1, &name_);
    BindScratchTexture(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum is far above the real level count, and a mipmapped texture with missing
    // levels counts as incomplete. For 3 levels this sets 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(LevelCount()) - 1);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, gl.swizzle);
    std::vector<std::uint8_t> zeros;
    for (std::uint32_t level = 0; level < LevelCount(); ++level) {
        std::span<const std::uint8_t> bytes = std::as_const(*this).LevelBytes(level);
        // With a null pointer GL would leave the level's contents undefined, so a level without
        // CPU bytes is filled with zeros. GL copies the data during the call, so one vector can
        // serve all levels.
        if (bytes.empty()) {
            zeros.assign(static_cast<std::size_t>(LevelPitch(level)) * LevelHeight(level), 0);
            bytes = zeros;
        }
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), gl.internalFormat, static_cast<GLsizei>(LevelWidth(level)),
                     static_cast<GLsizei>(LevelHeight(level)), 0, gl.format, gl.type, bytes.data());
    }
}

GlTexture::~GlTexture() {
    // The GL texture ended with its context, so there is nothing left to delete.
    if (!life_->alive) return;
    glDeleteTextures(1, &name_);
    ++life_->deletions;
}

// GL is not told the size of `bytes`, so the span must cover the whole level.
void GlTexture::UploadLevel(std::uint32_t level, std::span<const std::uint8_t> bytes) {
    const GlFormat gl = GlFormatOf(TexelFormat());
    BindScratchTexture(name_);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(LevelWidth(level)),
                    static_cast<GLsizei>(LevelHeight(level)), gl.format, gl.type, bytes.data());
}

}  // namespace platform::gfx
