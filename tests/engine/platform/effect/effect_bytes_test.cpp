// Recognising what an effect resource holds: our own text, compiled Direct3D code (which the
// resource manager replaces with the shared library's effect), or anything else.

#include "platform/effect/effect_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/effect/effect.h"
#include "platform/gfx/device.h"

namespace {

using namespace platform::effect;

// Lays the value out little-endian, the way a header word sits in a file: 0xFEFF0901 becomes 01 09
// FF FE. The default padding adds 60 zero bytes for 64 in all; padding 0 leaves the bare four-byte
// word, the shortest input that holds a whole header.
std::vector<std::uint8_t> Word(std::uint32_t value, std::size_t padding = 60) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                    static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    bytes.resize(bytes.size() + padding, 0);
    return bytes;
}

// Given a literal, the view ends at its first NUL, so a case written this way cannot carry a zero
// byte.
std::vector<std::uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

struct BytesCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    EffectBytesKind kind;
    std::string reason;  // contained in the reason; empty for our own
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of dumping
// its bytes.
void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.what; }

class EffectBytesKinds : public ::testing::TestWithParam<BytesCase> {};

TEST_P(EffectBytesKinds, AreTold) {
    const BytesCase& c = GetParam();
    std::string reason;
    EXPECT_EQ(ClassifyEffectBytes(c.bytes, reason), c.kind);
    // The yes-or-no check must agree with the full classification: true for CompiledForeign, false
    // for Ours and for Foreign alike.
    EXPECT_EQ(IsCompiledForeignEffect(c.bytes), c.kind == EffectBytesKind::CompiledForeign);
    if (c.kind != EffectBytesKind::Ours) {
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// The upper half of the word picks the kind (FEFF effect, FFFE vertex shader, FFFF pixel shader)
// and the lower half is the version. For effects, any minor version of 9 counts, but 0xFEFF1001
// falls back to plain binary data. Our own text is told by its keyword whatever the version
// number, so version 7 is still Ours here and it is left to the parser to refuse it.
const BytesCase kBytes[] = {
    {"effect_9_1", Word(0xFEFF0901u), EffectBytesKind::CompiledForeign, "compiled Direct3D effect (header 0xFEFF0901)"},
    {"effect_9_0", Word(0xFEFF0900u), EffectBytesKind::CompiledForeign, "compiled Direct3D effect"},
    {"effect_9_other_minor", Word(0xFEFF09FFu), EffectBytesKind::CompiledForeign, "compiled Direct3D effect"},
    {"vertex_shader_1_1", Word(0xFFFE0101u), EffectBytesKind::CompiledForeign, "vertex shader (header 0xFFFE0101)"},
    {"vertex_shader_3_0", Word(0xFFFE0300u), EffectBytesKind::CompiledForeign, "vertex shader"},
    {"pixel_shader_1_4", Word(0xFFFF0104u), EffectBytesKind::CompiledForeign, "pixel shader"},
    {"pixel_shader_2_0_alone", Word(0xFFFF0200u, 0), EffectBytesKind::CompiledForeign, "pixel shader"},
    {"effect_version_10", Word(0xFEFF1001u), EffectBytesKind::Foreign, "binary data"},
    {"effect_header_big_endian", Text("\xFE\xFF\x09\x01 rest"), EffectBytesKind::Foreign, "cannot run"},
    {"shorter_than_a_header", Text("\x01\x09\xFF"), EffectBytesKind::Foreign, "cannot run"},
    {"empty", {}, EffectBytesKind::Foreign, "no bytes"},
    {"hlsl_text", Text("// waves\ntexture Background;\nsampler S = sampler_state { Texture = <Background>; };\n"),
     EffectBytesKind::Foreign, "starts with \"texture Background;\""},
    {"ours", Text("lumoraplay-effect 1\n"), EffectBytesKind::Ours, ""},
    {"ours_after_mark_and_comments", Text("\xEF\xBB\xBF\n// comment\r\n  lumoraplay-effect 1 // format\n"),
     EffectBytesKind::Ours, ""},
    {"ours_of_another_version", Text("lumoraplay-effect 7\n"), EffectBytesKind::Ours, ""},
};

// The names go to GoogleTest unchanged, so each must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Effect, EffectBytesKinds, ::testing::ValuesIn(kBytes),
                         [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.what); });

// Bytes that are not ours make no effect, and say why, before any device work.
TEST(EffectBytes, CreateEffectRefusesForeignBytesWithTheReason) {
    std::string error;
    auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {64, 64, nullptr}, error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_EQ(CreateEffect(*device, Word(0xFEFF0901u), error), nullptr);
    EXPECT_NE(error.find("compiled Direct3D effect"), std::string::npos) << error;
    // This text passes as our own, so the refusal comes from the parser instead, which names the
    // last line it read.
    EXPECT_EQ(CreateEffect(*device, Text("lumoraplay-effect 1\ntexture A\n"), error), nullptr);
    EXPECT_NE(error.find("line 2: the effect defines no technique"), std::string::npos) << error;
}

}  // namespace
