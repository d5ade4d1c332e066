/*
 * Writes the GLSL main functions, and the declarations that depend on the key, for the
 * fixed-function programs. The vertex body computes position, two colours and one coordinate per
 * stage; the fragment body starts from the diffuse colour and passes a running value named current
 * through the active stages. Both bodies must be built from the same key, since they share the
 * lp_StageCoord and colour variables. Each optional uniform is declared under a condition that
 * matches its use, so changing one side means changing the other.
 */
#include "platform/gfx/ffp_shader_source.h"

namespace platform::gfx {
namespace {

std::string Index(std::uint32_t value) { return std::to_string(value); }

// ---- vertex stage

std::string VertexPosition(const FfpKey& key) {
    if (key.Has(kVertexPretransformed)) {
        // cameraPosition is declared so that both branches define the name. Keys from MakeFfpKey
        // never combine this flag with lighting or camera-space coordinates, so the zero is not
        // read.
        return "    vec4 cameraPosition = vec4(0.0);\n"
               "    gl_Position = lp_ToTarget(lp_PretransformedToClip(lp_Position));\n";
    }
    return "    vec4 cameraPosition = lp_WorldView * vec4(lp_Position.xyz, 1.0);\n"
           "    gl_Position = lp_ToTarget(lp_Projection * cameraPosition);\n";
}

// Builds the per-vertex lighting text. Without a vertex normal the zero vector makes facing 0, so
// the light adds neither diffuse nor specular and only lp_AmbientTerm remains.
std::string LitColours(const FfpKey& key) {
    std::string text;
    text += key.Has(kVertexNormal) ? "    vec3 normal = lp_NormalMatrix * lp_Normal;\n" : "    vec3 normal = vec3(0.0);\n";
    text += key.Has(kVertexDiffuse) ? "    vec4 diffuseMaterial = lp_Diffuse;\n"
                                    : "    vec4 diffuseMaterial = lp_MaterialDiffuse;\n";
    text += "    vec3 colour = lp_AmbientTerm;\n";
    text += "    float facing = dot(normal, lp_LightDirection);\n";
    if (key.Has(kVertexLightEnabled)) {
        text += "    colour += diffuseMaterial.rgb * lp_LightDiffuse.rgb * max(facing, 0.0);\n";
    }
    // Alpha comes from the diffuse material alone; lighting changes only the colour.
    text += "    lp_VertexDiffuse = clamp(vec4(colour, diffuseMaterial.a), 0.0, 1.0);\n";
    // The highlight needs the light itself. Vertex specular can set kVertexSpecularAdd with the
    // light off, and the output must still be written, so it becomes zero.
    if (!key.Has(kVertexSpecularAdd) || !key.Has(kVertexLightEnabled)) {
        text += "    lp_VertexSpecular = vec4(0.0);\n";
        return text;
    }
    text += key.Has(kVertexSpecular) ? "    vec4 specularMaterial = lp_Specular;\n"
                                     : "    vec4 specularMaterial = lp_MaterialSpecular;\n";
    // The highlight is dropped when the surface faces away from the light. GLSL leaves pow
    // undefined for a zero base with an exponent of zero or less, so the base is held at 1e-30 or
    // above.
    text +=
        "    vec3 halfway = normalize(normalize(-cameraPosition.xyz) + lp_LightDirection);\n"
        "    float shine = facing > 0.0 ? pow(max(dot(normal, halfway), 1e-30), lp_MaterialPower) : 0.0;\n"
        "    lp_VertexSpecular = clamp(vec4(specularMaterial.rgb * lp_LightSpecular.rgb * shine, 0.0), 0.0, 1.0);\n";
    return text;
}

std::string UnlitColours(const FfpKey& key) {
    std::string text = key.Has(kVertexDiffuse) ? "    lp_VertexDiffuse = lp_Diffuse;\n"
                                               : "    lp_VertexDiffuse = vec4(1.0);\n";
    // Unlit vertex specular is passed on regardless of SpecularEnable; FfpFragmentBody decides
    // whether it is added.
    text += key.Has(kVertexSpecular) ? "    lp_VertexSpecular = lp_Specular;\n" : "    lp_VertexSpecular = vec4(0.0);\n";
    return text;
}

// Coordinates enter the texture matrix as (u, v, 1, 0) or, generated, as (x, y, z, 1).
std::string StageCoordinate(const FfpKey& key, std::uint32_t stage) {
    const FfpStageKey& entry = key.stages[stage];
    const std::string output = "    lp_StageCoord" + Index(stage) + " = ";
    if ((entry.coordFlags & kCoordSamples) == 0) return output + "vec4(0.0);\n";
    std::string input;
    // The 1 in third place makes the matrix's third column a 2D translation: (u, v, 1, 0) gives u
    // * column0 + v * column1 + column2. Generated positions carry the 1 in fourth place and are
    // translated by the fourth column.
    if ((entry.coordFlags & kCoordCameraPosition) != 0) {
        input = "vec4(cameraPosition.xyz, 1.0)";
    } else if (entry.coordSet < key.texCoordCount) {
        input = "vec4(lp_TexCoord" + Index(entry.coordSet) + ", 1.0, 0.0)";
    } else {
        // The vertices lack the requested set, for example set 1 with texCoordCount 1. Zero
        // coordinates stand in, and a texture matrix can still translate them.
        input = "vec4(0.0, 0.0, 1.0, 0.0)";
    }
    if (key.TransformCount(stage) == 0) return output + input + ";\n";
    return output + "lp_TextureMatrix" + Index(stage) + " * " + input + ";\n";
}

std::string VertexDeclarations(const FfpKey& key) {
    // All four coordinate outputs are declared whatever the key holds, and FfpVertexBody writes
    // one per stage up to kMaxTextureStages, so this list must cover that limit.
    std::string text =
        "out vec4 lp_VertexDiffuse;\nout vec4 lp_VertexSpecular;\n"
        "out vec4 lp_StageCoord0;\nout vec4 lp_StageCoord1;\nout vec4 lp_StageCoord2;\nout vec4 lp_StageCoord3;\n";
    if (key.Has(kVertexLighting)) {
        text +=
            "uniform mat3 lp_NormalMatrix;\nuniform vec3 lp_LightDirection;\nuniform vec4 lp_LightDiffuse;\n"
            "uniform vec4 lp_LightSpecular;\nuniform vec4 lp_MaterialDiffuse;\nuniform vec4 lp_MaterialSpecular;\n"
            "uniform vec3 lp_AmbientTerm;\nuniform float lp_MaterialPower;\n";
    }
    for (std::uint32_t stage = 0; stage < key.activeStages; ++stage) {
        if (key.TransformCount(stage) != 0) text += "uniform mat4 lp_TextureMatrix" + Index(stage) + ";\n";
    }
    return text;
}

// ---- fragment stage

std::string Argument(std::uint8_t arg, std::uint32_t stage) {
    switch (static_cast<TextureArg>(arg)) {
        case TextureArg::Diffuse: return "lp_VertexDiffuse";
        case TextureArg::Current: return "current";
        case TextureArg::Texture: return "texel" + Index(stage);
        case TextureArg::TFactor: return "lp_TextureFactor";
    }
    // A value outside the enumerators reads the running colour.
    return "current";
}

// The expression of an operation on arguments a1 and a2 (already narrowed to .rgb or .a).
std::string Operation(std::uint8_t op, const std::string& a1, const std::string& a2, const std::string& passThrough) {
    // The operands are joined without parentheses, which works because Argument returns plain
    // names and the caller adds only a swizzle. Results above 1 are left for FragmentStage to
    // clamp.
    switch (static_cast<TextureOp>(op)) {
        case TextureOp::SelectArg1: return a1;
        case TextureOp::SelectArg2: return a2;
        case TextureOp::Modulate: return a1 + " * " + a2;
        case TextureOp::Modulate2x: return a1 + " * " + a2 + " * 2.0";
        case TextureOp::Add: return a1 + " + " + a2;
        case TextureOp::Disable:
        case TextureOp::BumpEnvMap: break;
    }
    // For alpha, Disable keeps the current value, so a stage can change colour alone.
    return passThrough;
}

std::string StageTexCoord(const FfpKey& key, std::uint32_t stage) {
    const std::string coord = "lp_StageCoord" + Index(stage);
    std::string expression = coord + ".xy";
    if ((key.stages[stage].coordFlags & kCoordProjected) != 0) {
        // Indexed by the transformed component count: 2 divides by y, 3 by z, 4 by w. A projected
        // stage 0 with count 3 gives (lp_StageCoord0.xy / lp_StageCoord0.z). The count must not
        // exceed 4.
        static constexpr const char* kLast[] = {"x", "x", "y", "z", "w"};
        expression = "(" + coord + ".xy / " + coord + "." + kLast[key.TransformCount(stage)] + ")";
    }
    // A bump stage shifts the lookup of the stage right after it, and the offset is added after
    // the projective division. The perturb variable already exists because stages are emitted in
    // ascending order.
    const bool perturbed = stage > 0 && key.stages[stage - 1].colorOp == static_cast<std::uint8_t>(TextureOp::BumpEnvMap);
    if (perturbed) expression += " + perturb" + Index(stage - 1);
    return expression;
}

std::string FragmentStage(const FfpKey& key, std::uint32_t stage) {
    const FfpStageKey& entry = key.stages[stage];
    const std::string n = Index(stage);
    std::string text;
    if ((entry.coordFlags & kCoordSamples) != 0) {
        text += "    vec4 texel" + n + " = texture(lp_Texture" + n + ", " + StageTexCoord(key, stage) + ");\n";
    }
    const std::string colour = entry.colorOp == static_cast<std::uint8_t>(TextureOp::BumpEnvMap)
                                   ? "current.rgb"
                                   : Operation(entry.colorOp, Argument(entry.colorArg1, stage) + ".rgb",
                                               Argument(entry.colorArg2, stage) + ".rgb", "current.rgb");
    const std::string alpha = Operation(entry.alphaOp, Argument(entry.alphaArg1, stage) + ".a",
                                        Argument(entry.alphaArg2, stage) + ".a", "current.a");
    if (entry.colorOp == static_cast<std::uint8_t>(TextureOp::BumpEnvMap)) {
        // GLSL's mat2 takes columns, so x is 00 * texel.x + 10 * texel.y and y is 01 * texel.x +
        // 11 * texel.y. The texel must be declared first, which ReadsTexture ensures by marking
        // bump stages as sampling.
        text += "    vec2 perturb" + n + " = mat2(lp_BumpMatrix" + n + ".xy, lp_BumpMatrix" + n + ".zw) * texel" + n +
                ".xy;\n";
    }
    // Clamped at every stage, so the next one starts within range: adding 0.7 and 0.6 passes on
    // 1.0, not 1.3. Colour and alpha are both computed from the old current before it is replaced.
    text += "    current = clamp(vec4(" + colour + ", " + alpha + "), 0.0, 1.0);\n";
    return text;
}

std::string FragmentDeclarations(const FfpKey& key) {
    std::string text;
    bool usesFactor = false;
    for (std::uint32_t stage = 0; stage < key.activeStages; ++stage) {
        const FfpStageKey& entry = key.stages[stage];
        const auto factor = static_cast<std::uint8_t>(TextureArg::TFactor);
        // Gathered over all stages and declared once after the loop, since several stages may
        // share the factor.
        usesFactor = usesFactor || entry.colorArg1 == factor || entry.colorArg2 == factor || entry.alphaArg1 == factor ||
                     entry.alphaArg2 == factor;
        if (entry.colorOp == static_cast<std::uint8_t>(TextureOp::BumpEnvMap)) {
            text += "uniform vec4 lp_BumpMatrix" + Index(stage) + ";\n";
        }
    }
    if (usesFactor) text += "uniform vec4 lp_TextureFactor;\n";
    return text;
}

}  // namespace

std::string FfpVertexBody(const FfpKey& key) {
    std::string text = VertexDeclarations(key);
    text += "void main() {\n";
    text += VertexPosition(key);
    text += key.Has(kVertexLighting) ? LitColours(key) : UnlitColours(key);
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        // Inactive stages get zero so that no declared output is left undefined.
        text += stage < key.activeStages ? StageCoordinate(key, stage)
                                         : "    lp_StageCoord" + Index(stage) + " = vec4(0.0);\n";
    }
    text += "}\n";
    return text;
}

std::string FfpFragmentBody(const FfpKey& key) {
    std::string text = FragmentDeclarations(key);
    // With no active stages this diffuse colour goes straight to the output, apart from the
    // specular addition.
    text += "void main() {\n    vec4 current = lp_VertexDiffuse;\n";
    for (std::uint32_t stage = 0; stage < key.activeStages; ++stage) text += FragmentStage(key, stage);
    // Comes after the last stage so that no texture operation scales the highlight; alpha is left
    // alone.
    if (key.Has(kVertexSpecularAdd)) text += "    current.rgb = min(current.rgb + lp_VertexSpecular.rgb, 1.0);\n";
    text += "    lp_FragColor = current;\n}\n";
    return text;
}

}  // namespace platform::gfx
