// The effect text format: a complete file reads into its description, and every kind of mistake
// is refused with the line it is on.

#include "platform/effect/effect_source.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace platform::effect;
using platform::gfx::Blend;
using platform::gfx::Cull;
using platform::gfx::RenderState;
using platform::gfx::TextureAddress;
using platform::gfx::TextureFilter;

constexpr const char* kComplete = R"(// A test effect.
lumoraplay-effect 1

texture Picture
texture Mask
float strength = 0.5          // a trailing comment
float2 shift = 0.1 -0.2
float4 weights[2] = 1 0 0 0  0 1 0 0
float3 tint
float4x4 transform

sampler PictureSampler {
    Texture = Picture
    MinFilter = Linear
    MipFilter = Point
    AddressU = Mirror
    AddressV = Clamp
}
sampler MaskSampler {
    Texture = Mask
}

vertex Place <<<
out vec2 uv;
void main() { uv = lp_TexCoord0; }
>>>

fragment Shade <<<
void main() { lp_FragColor = vec4(1.0); }
>>>

technique Main {
    pass P0 {
        AlphaBlendEnable = true
        SrcBlend = SrcAlpha
        DestBlend = InvSrcAlpha
        CullMode = None
        VertexProgram = Place
        FragmentProgram = Shade
    }
    pass P1 {
        ColorWriteEnable = 0x7
        FragmentProgram = Shade
    }
}
technique Other {
    pass Only {
        FragmentProgram = Shade
    }
}
)";

// On a parse error this records a failure and hands back an empty description instead of stopping.
// Tests therefore assert the sizes of the lists before they index into them.
EffectDesc ParseOrFail(const std::string& text) {
    std::string error;
    std::optional<EffectDesc> description = ParseEffectSource(text, error);
    EXPECT_TRUE(description.has_value()) << error;
    return description.value_or(EffectDesc{});
}

TEST(EffectSource, CompleteEffectReadsIntoItsDescription) {
    const EffectDesc effect = ParseOrFail(kComplete);

    // Textures count as parameters too: two textures, four float parameters and one matrix.
    ASSERT_EQ(effect.parameters.size(), 7u);
    const ParameterDesc& picture = effect.parameters[0];
    EXPECT_EQ(picture.name, "Picture");
    EXPECT_EQ(picture.type, ParameterType::Texture);
    EXPECT_TRUE(picture.defaults.empty());
    EXPECT_EQ(picture.line, 4);
    EXPECT_EQ(effect.FindParameter("strength")->defaults, (std::vector<float>{0.5f}));
    EXPECT_EQ(effect.FindParameter("shift")->defaults, (std::vector<float>{0.1f, -0.2f}));
    const ParameterDesc* weights = effect.FindParameter("weights");
    EXPECT_EQ(weights->components, 4u);
    // The defaults of an array are one flat list, element after element: 2 elements of 4
    // components take 8 numbers.
    EXPECT_EQ(weights->elements, 2u);
    EXPECT_EQ(weights->defaults, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0}));
    // Without defaults a float parameter is filled with zeros, one for each component, but a
    // matrix becomes the identity, so an unset transform changes nothing.
    EXPECT_EQ(effect.FindParameter("tint")->defaults, (std::vector<float>{0, 0, 0}));
    const ParameterDesc* transform = effect.FindParameter("transform");
    EXPECT_EQ(transform->type, ParameterType::Matrix);
    EXPECT_EQ(transform->defaults, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    ASSERT_EQ(effect.samplers.size(), 2u);
    const SamplerDesc& set = effect.samplers[0];
    EXPECT_EQ(set.texture, "Picture");
    EXPECT_EQ(set.minFilter, TextureFilter::Linear);
    // PictureSampler sets no MagFilter, so this Point is the default, while its MipFilter was
    // written out. An unset MipFilter reads as None, as the second sampler shows.
    EXPECT_EQ(set.magFilter, TextureFilter::Point);
    EXPECT_EQ(set.mipFilter, TextureFilter::Point);
    EXPECT_EQ(set.addressU, TextureAddress::Mirror);
    EXPECT_EQ(set.addressV, TextureAddress::Clamp);
    const SamplerDesc& defaults = effect.samplers[1];
    EXPECT_EQ(defaults.minFilter, TextureFilter::Point);
    EXPECT_EQ(defaults.mipFilter, TextureFilter::None);
    EXPECT_EQ(defaults.addressU, TextureAddress::Wrap);
    EXPECT_EQ(defaults.addressV, TextureAddress::Wrap);

    ASSERT_EQ(effect.programs.size(), 2u);
    const ProgramDesc* place = effect.FindProgram("Place");
    EXPECT_EQ(place->stage, ProgramStage::Vertex);
    // The marker lines are left out, and the lines between them are kept with their line ends.
    EXPECT_EQ(place->text, "out vec2 uv;\nvoid main() { uv = lp_TexCoord0; }\n");
    // Counts from the start of the effect file and names the line after the opening marker. This
    // is the offset needed to turn a line of the program into a line of the file.
    EXPECT_EQ(place->firstLine, 24);
    EXPECT_EQ(effect.FindProgram("Shade")->stage, ProgramStage::Fragment);

    ASSERT_EQ(effect.techniques.size(), 2u);
    const TechniqueDesc& main = effect.techniques[0];
    EXPECT_EQ(main.name, "Main");
    ASSERT_EQ(main.passes.size(), 2u);
    const PassDesc& p0 = main.passes[0];
    EXPECT_EQ(p0.vertexProgram, "Place");
    EXPECT_EQ(p0.fragmentProgram, "Shade");
    // The pass has six settings, but the two that name programs are kept apart, which leaves four
    // states. They stay in file order, so the checks below can go by index.
    ASSERT_EQ(p0.states.size(), 4u);
    EXPECT_EQ(p0.states[0].state, RenderState::AlphaBlendEnable);
    EXPECT_TRUE(p0.states[0].value.AsBool());
    EXPECT_EQ(p0.states[1].value.As<Blend>(), Blend::SrcAlpha);
    EXPECT_EQ(p0.states[2].value.As<Blend>(), Blend::InvSrcAlpha);
    EXPECT_EQ(p0.states[3].value.As<Cull>(), Cull::None);
    const PassDesc& p1 = main.passes[1];
    EXPECT_TRUE(p1.vertexProgram.empty());
    ASSERT_EQ(p1.states.size(), 1u);
    EXPECT_EQ(p1.states[0].state, RenderState::ColorWriteEnable);
    // Numbers may be written in hexadecimal: 0x7 gives the bits 7.
    EXPECT_EQ(p1.states[0].value.Bits(), 7u);
    EXPECT_EQ(effect.FindTechnique("Other")->passes.at(0).name, "Only");
}

TEST(EffectSource, KeywordsAndStateValuesIgnoreCaseAndWindowsLineEndsRead) {
    const EffectDesc effect = ParseOrFail(
        "lumoraplay-effect 1\r\nTEXTURE T\r\nsampler S {\r\n texture = T\r\n minfilter = LINEAR\r\n}\r\n"
        "fragment F <<<\r\nvoid main() {}\r\n>>>\r\nTechnique Main {\r\n PASS P {\r\n alphablendenable = TRUE\r\n"
        " fragmentprogram = F\r\n }\r\n}\r\n");
    ASSERT_EQ(effect.samplers.size(), 1u);
    EXPECT_EQ(effect.samplers[0].minFilter, TextureFilter::Linear);
    // The carriage returns are removed from the program text as well, so the same effect gives the
    // same program whichever line ends it was saved with.
    EXPECT_EQ(effect.FindProgram("F")->text, "void main() {}\n");
    ASSERT_EQ(effect.techniques.at(0).passes.at(0).states.size(), 1u);
    EXPECT_TRUE(effect.techniques[0].passes[0].states[0].value.AsBool());
}

struct BrokenCase {
    const char* what;
    std::string text;
    std::string message;  // the whole error must contain it
};

// A valid effect around the lines under test: the header, `body`, a fragment program F and,
// with `withTechnique`, a technique Main drawing with F.
std::string Around(const std::string& body, bool withTechnique = true) {
    std::string text = "lumoraplay-effect 1\n" + body + "fragment F <<<\nvoid main() {}\n>>>\n";
    // Main is added after the body, so a body that defines its own Main produces the duplicate
    // technique error.
    if (withTechnique) text += "technique Main {\npass P {\nFragmentProgram = F\n}\n}\n";
    return text;
}

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.what; }

class EffectSourceErrors : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(EffectSourceErrors, AreRefusedWithTheirLine) {
    std::string error;
    EXPECT_FALSE(ParseEffectSource(GetParam().text, error).has_value());
    // Looks for the message anywhere in the error, so a case may leave out the line prefix, as the
    // duplicate technique case does.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "error: " << error;
}

const BrokenCase kBroken[] = {
    {"empty", "", "line 1: the text is empty"},
    {"no header", "// effect\ntexture A\n", "line 2: an effect starts with 'lumoraplay-effect 1'"},
    {"later version", "lumoraplay-effect 2\n", "line 1: effect format version 2 is not supported"},
    {"unknown statement", Around("texture A\ncolour B\n"), "line 3: unknown statement 'colour'"},
    {"default count", Around("float2 a = 1\n"), "line 2: parameter 'a' takes 2 default values, not 1"},
    {"not a number", Around("float a = 1.5x\n"), "line 2: '1.5x' is not a number"},
    {"array length", Around("float a[0]\n"), "line 2: an array length must be 1 to 256"},
    {"texture default", Around("texture A = 1\n"), "line 2: a texture parameter takes no default"},
    {"duplicate name", Around("float a\ntexture a\n"), "line 3: 'a' is already declared on line 2"},
    {"reserved name", Around("float lp_Size\n"), "line 2: 'lp_Size' is a reserved name"},
    {"invalid name", Around("float 2d\n"), "line 2: '2d' is not a valid parameter name"},
    {"sampler of a float", Around("float a\nsampler S {\nTexture = a\n}\n"),
     "line 4: 'a' is not a texture parameter declared above"},
    {"unknown sampler state", Around("texture A\nsampler S {\nTexture = A\nBorder = 1\n}\n"),
     "line 5: unknown sampler state 'Border'"},
    {"bad filter", Around("texture A\nsampler S {\nTexture = A\nMinFilter = Cubic\n}\n"),
     "line 5: 'Cubic' is not a filter (one of None, Point, Linear)"},
    {"sampler without texture", Around("sampler S {\n}\n"), "line 3: sampler 'S' names no Texture"},
    {"five samplers",
     Around("texture A\nsampler S0 {\nTexture = A\n}\nsampler S1 {\nTexture = A\n}\nsampler S2 {\nTexture = A\n}\n"
            "sampler S3 {\nTexture = A\n}\nsampler S4 {\nTexture = A\n}\n"),
     "line 15: an effect has at most 4 samplers"},
    {"setting without value", Around("texture A\nsampler S {\nTexture A\n}\n"),
     "line 4: expected 'Name = value' or '}'"},
    {"unknown render state", Around("technique T {\npass P {\nAlphaBlend = true\n}\n}\n"),
     "line 4: unknown pass setting 'AlphaBlend'"},
    {"bad blend", Around("technique T {\npass P {\nSrcBlend = Half\n}\n}\n"), "line 4: 'Half' is not a blend factor"},
    {"state set twice", Around("technique T {\npass P {\nZEnable = false\nzenable = true\n}\n}\n"),
     "line 5: 'zenable' is already set in this block"},
    {"pass without program", Around("technique T {\npass P {\nZEnable = false\n}\n}\n"),
     "line 5: pass 'P' names no FragmentProgram"},
    {"undefined program", Around("technique T {\npass P {\nFragmentProgram = G\n}\n}\n"),
     "line 4: pass T/P names program 'G', which the effect does not define"},
    {"fragment program as vertex", Around("technique T {\npass P {\nVertexProgram = F\nFragmentProgram = F\n}\n}\n"),
     "line 4: pass T/P needs a vertex program, and 'F' is not one"},
    {"technique without pass", Around("technique T {\n}\n"), "line 3: technique 'T' has no pass"},
    {"duplicate technique", Around("technique Main {\npass P {\nFragmentProgram = F\n}\n}\n"),
     "technique 'Main' is already defined on line 2"},
    {"stray brace", Around("}\n"), "line 2: '}' closes nothing"},
    {"technique not closed",
     "lumoraplay-effect 1\nfragment F <<<\nvoid main() {}\n>>>\ntechnique T {\npass P {\n"
     "FragmentProgram = F\n}\n",
     "line 5: technique 'T' is not closed by '}'"},
    {"program not closed", "lumoraplay-effect 1\n\nfragment F <<<\nvoid main() {}\n",
     "line 3: program 'F' is not closed"},
    {"empty program", Around("fragment G <<<\n  \n>>>\n"), "line 2: program 'G' is empty"},
    {"no technique", Around("", false), "line 4: the effect defines no technique"},
};

// Runs each row as a test of its own, so one wrong message does not hide the others.
INSTANTIATE_TEST_SUITE_P(Effect, EffectSourceErrors, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 // GoogleTest does not accept spaces in test names, so "bad blend"
                                 // becomes "bad_blend". The names must still differ from each
                                 // other after this.
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

}  // namespace
