/*
 * Builds a GL program from two GLSL bodies by putting the version line and shared declarations in
 * front of each, compiling both and linking them. Each failing step deletes the GL objects made so
 * far, writes the reason to the error string and returns 0. A linked program has its samplers tied
 * to their texture units before it is handed out, so callers need not set them. Deletion goes
 * through the shared context record, which stops GL calls after the context is gone and counts
 * deleted objects.
 */
#include "platform/gfx/gl_shader_linker.h"

#include <algorithm>
#include <vector>

namespace platform::gfx {
namespace {

// GLSL wants the version line before any other code, so it is always the first piece of a source.
constexpr const char* kVersion = "#version 330 core\n";

// lp_PositionFixup: (1 / target width, 1 / target height, depth scale, depth bias from w); the
// half-pixel shift puts pixel centres on whole coordinates, and y is mirrored because the target's
// first row (the top) is stored first.
constexpr const char* kVertexPrelude = R"(
layout(location = 0) in vec4 lp_Position;
layout(location = 1) in vec3 lp_Normal;
layout(location = 2) in vec4 lp_Diffuse;
layout(location = 3) in vec4 lp_Specular;
layout(location = 4) in vec2 lp_TexCoord0;
layout(location = 5) in vec2 lp_TexCoord1;
layout(location = 6) in vec2 lp_TexCoord2;
layout(location = 7) in vec2 lp_TexCoord3;
uniform vec4 lp_PositionFixup;
uniform mat4 lp_WorldView;
uniform mat4 lp_Projection;
vec4 lp_ToTarget(vec4 clip) {
    return vec4(clip.x + clip.w * lp_PositionFixup.x, -clip.y + clip.w * lp_PositionFixup.y,
                clip.z * lp_PositionFixup.z + clip.w * lp_PositionFixup.w, clip.w);
}
vec4 lp_PretransformedToClip(vec4 p) {
    float w = p.w != 0.0 ? 1.0 / p.w : 1.0;
    return vec4((p.x * 2.0 * lp_PositionFixup.x - 1.0) * w, (1.0 - p.y * 2.0 * lp_PositionFixup.y) * w, p.z * w, w);
}
)";

// The sampler names must match those BindSamplerUnits builds, "lp_Texture" plus the unit number.
constexpr const char* kFragmentPrelude = R"(
uniform sampler2D lp_Texture0;
uniform sampler2D lp_Texture1;
uniform sampler2D lp_Texture2;
uniform sampler2D lp_Texture3;
layout(location = 0) out vec4 lp_FragColor;
)";

// Added only on request: a fragment shader that reads an input the vertex stage does not write
// fails to link.
constexpr const char* kFixedFunctionInputs = R"(
in vec4 lp_VertexDiffuse;
in vec4 lp_VertexSpecular;
in vec4 lp_StageCoord0;
in vec4 lp_StageCoord1;
in vec4 lp_StageCoord2;
in vec4 lp_StageCoord3;
)";

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the closing zero and is 0 when there is no log. Keeping at least one zero
    // byte makes the result a valid empty string in that case.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return log.data();
}

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Line numbers in the log count from the version line, so they include the prelude in
        // front of the caller's body.
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Points the stage samplers at texture units 0 to 3, leaving the current program as it was.
void BindSamplerUnits(GLuint program) {
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    // Samplers start out at unit 0, so without this all four stages would read the same texture.
    // glUniform1i acts on the current program, hence the switch and the restore around the loop.
    for (GLint unit = 0; unit < 4; ++unit) {
        const std::string name = "lp_Texture" + std::to_string(unit);
        const GLint location = glGetUniformLocation(program, name.c_str());
        // A sampler the shader does not use has location -1 and is skipped.
        if (location >= 0) glUniform1i(location, unit);
    }
    glUseProgram(static_cast<GLuint>(previous));
}

}  // namespace

GLuint GlShaderLinker::Link(std::string_view vertexBody, std::string_view fragmentBody, bool fixedFunctionInputs,
                            std::string& error) {
    // The text is searched for anywhere in the source, so even a comment containing it is refused.
    if (vertexBody.find("#version") != std::string_view::npos || fragmentBody.find("#version") != std::string_view::npos) {
        error = "sources must not carry a #version line; the device adds it";
        return 0;
    }
    const std::string vertexSource = std::string(kVersion) + kVertexPrelude + std::string(vertexBody);
    std::string fragmentSource = std::string(kVersion) + kFragmentPrelude;
    if (fixedFunctionInputs) fragmentSource += kFixedFunctionInputs;
    fragmentSource += fragmentBody;

    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) return 0;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps attached shaders alive; this only marks them, and GL frees them together
    // with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    BindSamplerUnits(program);
    // Counts successful links only, since each failure has returned before this point.
    ++linked_;
    return program;
}

void GlShaderLinker::Delete(GLuint program) {
    // Id 0 stands for a failed link.
    if (program == 0 || !life_->alive) return;
    glDeleteProgram(program);
    // GL may hand out the same id again, so whoever remembers bound ids must notice this count
    // changing.
    ++life_->deletions;
}

}  // namespace platform::gfx
