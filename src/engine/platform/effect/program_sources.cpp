#include "platform/effect/program_sources.h"

namespace platform::effect {
namespace {

const char* GlslType(const ParameterDesc& parameter) {
    if (parameter.type == ParameterType::Matrix) return "mat4";
    switch (parameter.components) {
        case 1:
            return "float";
        case 2:
            return "vec2";
        case 3:
            return "vec3";
        default:
            return "vec4";
    }
}

std::string UniformDeclarations(const EffectDesc& effect) {
    std::string text;
    for (const ParameterDesc& parameter : effect.parameters) {
        if (parameter.type == ParameterType::Texture) continue;
        text += "uniform " + std::string(GlslType(parameter)) + " " + parameter.name;
        if (parameter.elements > 1) text += "[" + std::to_string(parameter.elements) + "]";
        text += ";\n";
    }
    return text;
}

std::string SamplerDefinitions(const EffectDesc& effect) {
    std::string text;
    for (std::size_t stage = 0; stage < effect.samplers.size(); ++stage) {
        text += "#define " + effect.samplers[stage].name + " lp_Texture" + std::to_string(stage) + "\n";
    }
    return text;
}

std::string WithLineNumbers(const ProgramDesc& program) {
    return "#line " + std::to_string(program.firstLine) + "\n" + program.text;
}

}  // namespace

ProgramSources ComposeProgramSources(const EffectDesc& effect, const ProgramDesc* vertex, const ProgramDesc& fragment) {
    const std::string uniforms = UniformDeclarations(effect);
    ProgramSources sources;
    if (vertex != nullptr) sources.vertex = uniforms + WithLineNumbers(*vertex);
    sources.fragment = uniforms + SamplerDefinitions(effect) + WithLineNumbers(fragment);
    return sources;
}

}  // namespace platform::effect
