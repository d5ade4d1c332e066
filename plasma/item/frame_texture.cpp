/*
 * Turns packed 32-bit pixels into one OpenGL texture: the first upload creates it, later ones
 * reuse its storage while the size holds, and binding hands it to the scene graph.
 */
#include "frame_texture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

FrameTexture::~FrameTexture() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (id_ != 0 && context != nullptr) context->functions()->glDeleteTextures(1, &id_);
}

void FrameTexture::Upload(const std::uint8_t* pixels, int width, int height) {
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    if (id_ == 0) gl->glGenTextures(1, &id_);
    gl->glBindTexture(GL_TEXTURE_2D, id_);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Bytes blue, green, red, unused: OpenGL's BGRA order, taken as it lies.
    if (size_ != QSize(width, height)) {
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        size_ = QSize(width, height);
    } else {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
    // Forced, because a new texture starts with a mipmapping filter and this one has a single
    // level; without a plain filter it would not sample.
    updateBindOptions(true);
}

void FrameTexture::bind() {
    QOpenGLContext::currentContext()->functions()->glBindTexture(GL_TEXTURE_2D, id_);
    updateBindOptions();
}
