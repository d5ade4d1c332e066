/*
 * Parses the text form of an effect into an EffectDesc, one statement per line. The text is cut
 * into numbered lines, a header with the format version must come first, and each later line is
 * split into tokens and handled according to the block it stands in. Program bodies are the
 * exception: they are copied line by line up to a closing mark. An error is thrown as a
 * ParseFailure from wherever it is found, and the public function turns it into a message with the
 * line number and an empty result. Texture names must be declared before they are used, while
 * program names are collected and checked at the end, so a program may follow the pass that uses
 * it.
 */
#include "platform/effect/effect_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace platform::effect {
namespace {

using gfx::Blend;
using gfx::CompareFunc;
using gfx::Cull;
using gfx::RenderState;
using gfx::ShadeMode;
using gfx::StateValue;
using gfx::TextureAddress;
using gfx::TextureFilter;

// Thrown by Fail and caught in ParseEffectSource, so it does not leave this source. The line
// counts from 1.
struct ParseFailure {
    int line;
    std::string message;
};

// Being noreturn, it lets callers go on after a failed check without a fallback value.
[[noreturn]] void Fail(int line, std::string message) { throw ParseFailure{line, std::move(message)}; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Folds ASCII letters only, so the result does not depend on the locale. Strings of different
// length are unequal, because std::equal is given both ends.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// One row of a table that maps a word of the format to a device value.
template <class Value>
struct Named {
    std::string_view name;
    Value value;
};

// Ignores case and returns the first match, or nullopt for an unknown word, which leaves the error
// message to the caller.
template <class Value, std::size_t N>
std::optional<Value> Lookup(const std::array<Named<Value>, N>& table, std::string_view name) {
    for (const Named<Value>& entry : table) {
        if (EqualsNoCase(entry.name, name)) return entry.value;
    }
    return std::nullopt;
}

constexpr std::array<Named<TextureFilter>, 3> kFilters{
    {{"None", TextureFilter::None}, {"Point", TextureFilter::Point}, {"Linear", TextureFilter::Linear}}};
constexpr std::array<Named<TextureAddress>, 3> kAddresses{
    {{"Wrap", TextureAddress::Wrap}, {"Mirror", TextureAddress::Mirror}, {"Clamp", TextureAddress::Clamp}}};
constexpr std::array<Named<Blend>, 10> kBlends{{{"Zero", Blend::Zero},
                                                {"One", Blend::One},
                                                {"SrcColor", Blend::SrcColor},
                                                {"InvSrcColor", Blend::InvSrcColor},
                                                {"SrcAlpha", Blend::SrcAlpha},
                                                {"InvSrcAlpha", Blend::InvSrcAlpha},
                                                {"DestAlpha", Blend::DestAlpha},
                                                {"InvDestAlpha", Blend::InvDestAlpha},
                                                {"DestColor", Blend::DestColor},
                                                {"InvDestColor", Blend::InvDestColor}}};
constexpr std::array<Named<Cull>, 3> kCulls{{{"None", Cull::None}, {"CW", Cull::CW}, {"CCW", Cull::CCW}}};
constexpr std::array<Named<CompareFunc>, 8> kCompares{{{"Never", CompareFunc::Never},
                                                       {"Less", CompareFunc::Less},
                                                       {"Equal", CompareFunc::Equal},
                                                       {"LessEqual", CompareFunc::LessEqual},
                                                       {"Greater", CompareFunc::Greater},
                                                       {"NotEqual", CompareFunc::NotEqual},
                                                       {"GreaterEqual", CompareFunc::GreaterEqual},
                                                       {"Always", CompareFunc::Always}}};
constexpr std::array<Named<ShadeMode>, 3> kShadeModes{
    {{"Flat", ShadeMode::Flat}, {"Gouraud", ShadeMode::Gouraud}, {"Phong", ShadeMode::Phong}}};
// Truth values are words only: 1 and 0 are refused.
constexpr std::array<Named<bool>, 2> kBools{{{"true", true}, {"false", false}}};

// Tells ParseStateValue which word table, or the number parser, reads the value of a render state.
enum class ValueFamily : std::uint8_t { Bool, Blend, Cull, Compare, Shade, Number };

struct RenderStateName {
    std::string_view name;
    RenderState state;
    ValueFamily family;
};

// Every render state of the device, by the name effect files use.
constexpr std::array<RenderStateName, static_cast<std::size_t>(RenderState::Count)> kRenderStates{{
    {"ZEnable", RenderState::ZEnable, ValueFamily::Bool},
    {"ZWriteEnable", RenderState::ZWriteEnable, ValueFamily::Bool},
    {"ZFunc", RenderState::ZFunc, ValueFamily::Compare},
    {"AlphaBlendEnable", RenderState::AlphaBlendEnable, ValueFamily::Bool},
    {"SrcBlend", RenderState::SrcBlend, ValueFamily::Blend},
    {"DestBlend", RenderState::DestBlend, ValueFamily::Blend},
    {"CullMode", RenderState::CullMode, ValueFamily::Cull},
    {"Lighting", RenderState::Lighting, ValueFamily::Bool},
    {"SpecularEnable", RenderState::SpecularEnable, ValueFamily::Bool},
    {"Ambient", RenderState::Ambient, ValueFamily::Number},
    {"ColorWriteEnable", RenderState::ColorWriteEnable, ValueFamily::Number},
    {"TextureFactor", RenderState::TextureFactor, ValueFamily::Number},
    {"DitherEnable", RenderState::DitherEnable, ValueFamily::Bool},
    {"ShadeMode", RenderState::ShadeMode, ValueFamily::Shade},
    {"ScissorTestEnable", RenderState::ScissorTestEnable, ValueFamily::Bool},
}};

// The pointer leads into the constant table, so it stays valid; it is null for a name that is no
// render state.
const RenderStateName* FindRenderState(std::string_view name) {
    const auto found = std::find_if(kRenderStates.begin(), kRenderStates.end(),
                                    [&](const RenderStateName& entry) { return EqualsNoCase(entry.name, name); });
    return found == kRenderStates.end() ? nullptr : &*found;
}

// The text is a view into the caller's string, which must outlive the line.
struct Line {
    int number;
    std::string_view text;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Files with Windows line ends give the same lines, and program texts copied from them
        // carry plain newlines.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back({number++, line});
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A newline is not listed because lines are already split at it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsPunctuation(char c) { return c == '{' || c == '}' || c == '=' || c == '[' || c == ']'; }

// Returns a narrower view of the same characters; text of blanks alone becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

using Tokens = std::vector<std::string_view>;

// Words and the single-character marks { } = [ ], up to a "//" comment.
Tokens Tokenise(std::string_view text) {
    // With no comment, find returns npos and the whole line is kept. A "//" inside a word cuts it
    // there too.
    text = text.substr(0, text.find("//"));
    Tokens tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
        } else if (IsPunctuation(text[at])) {
            // Marks need no blanks around them: "float w[2]=1 0" gives float, w, [, 2, ], =, 1 and
            // 0. The signs in "<<<" are not marks, so it stays one word and needs a blank before
            // it.
            tokens.push_back(text.substr(at++, 1));
        } else {
            const std::size_t start = at;
            while (at < text.size() && !IsSpace(text[at]) && !IsPunctuation(text[at])) ++at;
            tokens.push_back(text.substr(start, at - start));
        }
    }
    return tokens;
}

// Accepts ASCII letters, digits and underscores, with no digit in front; an empty name fails
// before front() is read.
bool IsIdentifier(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

// Names become GLSL identifiers: the device's own (lp_), GLSL's (gl_) and names with "__" are
// reserved.
void CheckName(int line, std::string_view name, std::string_view what) {
    if (!IsIdentifier(name)) Fail(line, Quoted(name) + " is not a valid " + std::string(what) + " name");
    // The two prefixes count only at the start, but a double underscore is refused anywhere, as in
    // "a__b".
    if (name.starts_with("lp_") || name.starts_with("gl_") || name.find("__") != std::string_view::npos) {
        Fail(line, Quoted(name) + " is a reserved name (lp_, gl_ and __ belong to the device and GLSL)");
    }
}

float ParseNumber(int line, std::string_view token) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars stops at the first character it cannot use, so the end check refuses "1.5f". It
    // does accept "inf" and "nan", which isfinite then refuses.
    if (error != std::errc{} || end != token.data() + token.size() || !std::isfinite(value)) {
        Fail(line, Quoted(token) + " is not a number");
    }
    return value;
}

// Reads decimal, or hexadecimal after 0x: "0xFF" is 255. A leading zero does not mean octal, so
// "010" is ten.
std::uint32_t ParseUnsigned(int line, std::string_view token) {
    int base = 10;
    std::string_view digits = token;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        // from_chars does not take the prefix itself, even in base 16.
        digits.remove_prefix(2);
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Covers a bare "0x", signs, trailing characters and values above 32 bits, such as 4294967296.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
        Fail(line, Quoted(token) + " is not an unsigned 32-bit number");
    }
    return value;
}

// Lookup that must succeed: an unknown word ends the parse with a message built from the table,
// such as "one of None, Point, Linear", so a new row appears in it without further work.
template <class Value, std::size_t N>
Value ParseNamed(int line, const std::array<Named<Value>, N>& table, std::string_view token, std::string_view what) {
    const std::optional<Value> value = Lookup(table, token);
    if (!value) {
        std::string known;
        for (const Named<Value>& entry : table) known += (known.empty() ? "" : ", ") + std::string(entry.name);
        Fail(line, Quoted(token) + " is not a " + std::string(what) + " (one of " + known + ")");
    }
    return *value;
}

// The family picks the table, so a word that is valid for another state is refused: "One" is a
// blend factor but no cull mode.
StateValue ParseStateValue(int line, const RenderStateName& state, std::string_view token) {
    switch (state.family) {
        case ValueFamily::Bool:
            return StateValue(ParseNamed(line, kBools, token, "truth value"));
        case ValueFamily::Blend:
            return StateValue(ParseNamed(line, kBlends, token, "blend factor"));
        case ValueFamily::Cull:
            return StateValue(ParseNamed(line, kCulls, token, "cull mode"));
        case ValueFamily::Compare:
            return StateValue(ParseNamed(line, kCompares, token, "comparison"));
        case ValueFamily::Shade:
            return StateValue(ParseNamed(line, kShadeModes, token, "shade mode"));
        case ValueFamily::Number:
            return StateValue(ParseUnsigned(line, token));
    }
    // Each family returns above; this covers an enumerator added without a case and keeps the
    // function from ending without a value.
    Fail(line, "unknown value family");
}

// A type word of the format. `components` is the number of floats in one element, and 0 for a
// texture, which holds none.
struct TypeKeyword {
    std::string_view keyword;
    ParameterType type;
    std::uint32_t components;
};

constexpr std::array<TypeKeyword, 6> kParameterTypes{{{"texture", ParameterType::Texture, 0},
                                                      {"float", ParameterType::Float, 1},
                                                      {"float2", ParameterType::Float, 2},
                                                      {"float3", ParameterType::Float, 3},
                                                      {"float4", ParameterType::Float, 4},
                                                      {"float4x4", ParameterType::Matrix, 16}}};

// Type words ignore case, like the other keywords; null means that the word begins some other
// statement.
const TypeKeyword* FindParameterType(std::string_view keyword) {
    const auto found = std::find_if(kParameterTypes.begin(), kParameterTypes.end(),
                                    [&](const TypeKeyword& entry) { return EqualsNoCase(entry.keyword, keyword); });
    return found == kParameterTypes.end() ? nullptr : &*found;
}

std::vector<float> IdentityDefaults() {
    std::vector<float> values(16, 0.0f);
    // Steps of five reach the diagonal of a 4x4 matrix: indices 0, 5, 10 and 15.
    for (std::size_t i = 0; i < 4; ++i) values[i * 5] = 1.0f;
    return values;
}

// Limits elements, not floats: a float4 array of 256 elements holds 1024 floats.
constexpr std::uint32_t kMaxArrayLength = 256;

// A pass's reference to a program, checked once the whole file is read.
struct ProgramReference {
    int line;
    std::string name;
    ProgramStage stage;
    std::string pass;  // "technique/pass", for the message
};

// A state machine over the lines, good for one Run. Opening a block appends its description to
// desc_ and changes scope_, so the block being filled is always the last one in its list, and a
// closing "}" returns to the enclosing scope.
class Parser {
public:
    explicit Parser(std::string_view text) : lines_(SplitLines(text)) {}

    EffectDesc Run() {
        ReadHeader();
        while (next_ < lines_.size()) {
            // next_ moves on before the statement is handled, because ReadProgram continues from
            // it to take the body lines.
            const Line& line = lines_[next_++];
            const Tokens tokens = Tokenise(line.text);
            if (!tokens.empty()) Statement(line.number, tokens);
        }
        // Must run before the move below, as it reads desc_ and the collected references.
        CheckComplete();
        // Empties the parser's own description, so a second Run would have nothing to return.
        return std::move(desc_);
    }

private:
    // Sampler and Technique are entered from Top, Pass only from Technique; a line's meaning
    // depends on this alone.
    enum class Scope : std::uint8_t { Top, Sampler, Technique, Pass };

    int LastLine() const { return lines_.empty() ? 1 : lines_.back().number; }

    void ReadHeader() {
        while (next_ < lines_.size()) {
            const Line& line = lines_[next_++];
            const Tokens tokens = Tokenise(line.text);
            // Blank and comment lines may come before the header.
            if (tokens.empty()) continue;
            // The header word is compared with its case, unlike the other keywords, and nothing
            // but the version may follow it.
            if (tokens.size() != 2 || tokens[0] != kEffectHeader) {
                Fail(line.number, "an effect starts with '" + std::string(kEffectHeader) + " " +
                                      std::to_string(kEffectFormatVersion) + "'");
            }
            const std::uint32_t version = ParseUnsigned(line.number, tokens[1]);
            if (version != kEffectFormatVersion) {
                Fail(line.number, "effect format version " + std::to_string(version) +
                                      " is not supported (this player reads " + std::to_string(kEffectFormatVersion) +
                                      ")");
            }
            // next_ now points past the header, where Run takes over.
            return;
        }
        Fail(LastLine(), "the text is empty: an effect starts with '" + std::string(kEffectHeader) + " " +
                             std::to_string(kEffectFormatVersion) + "'");
    }

    void Statement(int line, const Tokens& tokens) {
        switch (scope_) {
            case Scope::Top:
                TopStatement(line, tokens);
                return;
            case Scope::Sampler:
                SamplerStatement(line, tokens);
                return;
            case Scope::Technique:
                TechniqueStatement(line, tokens);
                return;
            case Scope::Pass:
                PassStatement(line, tokens);
                return;
        }
    }

    // Run passes no empty token list, so the first token exists. Each branch either handles the
    // whole line or fails.
    void TopStatement(int line, const Tokens& tokens) {
        const std::string_view keyword = tokens[0];
        if (const TypeKeyword* type = FindParameterType(keyword)) return ParameterStatement(line, *type, tokens);
        if (EqualsNoCase(keyword, "sampler")) return OpenSampler(line, tokens);
        if (EqualsNoCase(keyword, "technique")) return OpenTechnique(line, tokens);
        if (EqualsNoCase(keyword, "vertex")) return ReadProgram(line, ProgramStage::Vertex, tokens);
        if (EqualsNoCase(keyword, "fragment")) return ReadProgram(line, ProgramStage::Fragment, tokens);
        if (keyword == "}") Fail(line, "'}' closes nothing");
        Fail(line, "unknown statement " + Quoted(keyword) +
                       " (expected a parameter type, sampler, technique, vertex or fragment)");
    }

    // The name of a block statement "KEYWORD NAME {".
    static std::string_view BlockName(int line, const Tokens& tokens, std::string_view keyword) {
        // The brace must be on the same line, and nothing may follow it. "pass Main {" and "pass
        // Main{" both give three tokens and the name Main.
        if (tokens.size() != 3 || tokens[2] != "{") Fail(line, "expected '" + std::string(keyword) + " NAME {'");
        return tokens[1];
    }

    // The key and value of a setting "Key = Value".
    static std::pair<std::string_view, std::string_view> Setting(int line, const Tokens& tokens) {
        // A value is exactly one token, so "MinFilter = Point Linear" is refused. The views
        // returned point into the source text.
        if (tokens.size() != 3 || tokens[1] != "=") Fail(line, "expected 'Name = value' or '}'");
        return {tokens[0], tokens[2]};
    }

    // Parameters and samplers share one set of names, so a sampler cannot be called like the
    // texture it reads. The comparison respects case: "Tint" and "tint" are two names.
    void CheckNewUniformName(int line, std::string_view name, std::string_view what) {
        CheckName(line, name, what);
        for (const ParameterDesc& parameter : desc_.parameters) {
            if (parameter.name == name) {
                Fail(line, Quoted(name) + " is already declared on line " + std::to_string(parameter.line));
            }
        }
        for (const SamplerDesc& sampler : desc_.samplers) {
            if (sampler.name == name)
                Fail(line, Quoted(name) + " is already declared on line " + std::to_string(sampler.line));
        }
    }

    // "TYPE NAME [ '[' LENGTH ']' ] [ '=' DEFAULT... ]"
    void ParameterStatement(int line, const TypeKeyword& type, const Tokens& tokens) {
        // Makes sure that tokens[1] exists before it is read as the name.
        if (tokens.size() < 2) Fail(line, "expected a name after " + Quoted(tokens[0]));
        CheckNewUniformName(line, tokens[1], "parameter");
        // One element stands for a parameter without a length; the brackets, if given, replace it
        // below.
        ParameterDesc parameter{std::string(tokens[1]), type.type, type.components, 1, {}, line};
        std::size_t at = 2;
        if (at < tokens.size() && tokens[at] == "[") parameter.elements = ArrayLength(line, parameter, tokens, at);
        // Comes after the length is known, because the number of defaults depends on it. `at` is
        // now past the brackets, if there were any.
        parameter.defaults = Defaults(line, parameter, tokens, at);
        desc_.parameters.push_back(std::move(parameter));
    }

    // The length in "[LENGTH]" starting at tokens[at]; moves `at` past it.
    static std::uint32_t ArrayLength(int line, const ParameterDesc& parameter, const Tokens& tokens, std::size_t& at) {
        if (parameter.type != ParameterType::Float) Fail(line, "only float parameters can be arrays");
        // Also covers a line that ends too early. In "float3 w[4]" `at` is 2, the length is token
        // 3 and the closing bracket token 4, so `at` becomes 5.
        if (at + 2 >= tokens.size() || tokens[at + 2] != "]") Fail(line, "expected '[LENGTH]' after the name");
        const std::uint32_t length = ParseUnsigned(line, tokens[at + 1]);
        if (length < 1 || length > kMaxArrayLength) {
            Fail(line, "an array length must be 1 to " + std::to_string(kMaxArrayLength));
        }
        at += 3;
        return length;
    }

    // The defaults given from tokens[at] ("= v..."), or those of the type when none are given.
    static std::vector<float> Defaults(int line, const ParameterDesc& parameter, const Tokens& tokens, std::size_t at) {
        // Nothing follows the name or length: a matrix becomes the identity, everything else
        // zeros.
        if (at == tokens.size()) {
            if (parameter.type == ParameterType::Matrix) return IdentityDefaults();
            return std::vector<float>(parameter.FloatCount(), 0.0f);
        }
        if (tokens[at] != "=") Fail(line, "unexpected " + Quoted(tokens[at]) + " after the parameter's name");
        if (parameter.type == ParameterType::Texture) Fail(line, "a texture parameter takes no default");
        std::vector<float> values;
        // The first step skips the "=" itself.
        for (++at; at < tokens.size(); ++at) values.push_back(ParseNumber(line, tokens[at]));
        // The count must match exactly; a lone "=" with no values fails here too, since each type
        // that gets this far needs at least one.
        if (values.size() != parameter.FloatCount()) {
            Fail(line, "parameter " + Quoted(parameter.name) + " takes " + std::to_string(parameter.FloatCount()) +
                           " default values, not " + std::to_string(values.size()));
        }
        return values;
    }

    void OpenSampler(int line, const Tokens& tokens) {
        const std::string_view name = BlockName(line, tokens, "sampler");
        CheckNewUniformName(line, name, "sampler");
        // Checked before the append, so the list never grows past the limit.
        if (desc_.samplers.size() == kMaxSamplers) {
            Fail(line, "an effect has at most " + std::to_string(kMaxSamplers) + " samplers");
        }
        // These settings hold for whatever the block leaves out. The texture starts empty, which
        // CloseSampler takes as not given.
        desc_.samplers.push_back(SamplerDesc{std::string(name),
                                             {},
                                             TextureFilter::Point,
                                             TextureFilter::Point,
                                             TextureFilter::None,
                                             TextureAddress::Wrap,
                                             TextureAddress::Wrap,
                                             line});
        // The list is shared by sampler and pass blocks and must start empty, or a key of an
        // earlier block would be refused in this one.
        settingsSeen_.clear();
        scope_ = Scope::Sampler;
    }

    // Refuses a second setting of the same key in one block.
    void CheckFirstSetting(int line, std::string_view key) {
        // Ignores case as the key matching does, so "minfilter" after "MinFilter" counts as a
        // repeat.
        for (const std::string& seen : settingsSeen_) {
            if (EqualsNoCase(seen, key)) Fail(line, Quoted(key) + " is already set in this block");
        }
        // The key is recorded before it is known to be valid; an unknown one ends the parse
        // anyway.
        settingsSeen_.emplace_back(key);
    }

    void SamplerStatement(int line, const Tokens& tokens) {
        // The Sampler scope is entered only after an append, so the list has a last entry.
        SamplerDesc& sampler = desc_.samplers.back();
        if (tokens.size() == 1 && tokens[0] == "}") return CloseSampler(line, sampler);
        const auto [key, value] = Setting(line, tokens);
        CheckFirstSetting(line, key);
        if (EqualsNoCase(key, "Texture")) {
            // Looks only at the parameters read so far, which is why the texture must be declared
            // above the sampler.
            const ParameterDesc* texture = desc_.FindParameter(value);
            if (texture == nullptr || texture->type != ParameterType::Texture) {
                Fail(line, Quoted(value) + " is not a texture parameter declared above");
            }
            sampler.texture = std::string(value);
        } else if (EqualsNoCase(key, "MinFilter")) {
            sampler.minFilter = ParseNamed(line, kFilters, value, "filter");
        } else if (EqualsNoCase(key, "MagFilter")) {
            sampler.magFilter = ParseNamed(line, kFilters, value, "filter");
        } else if (EqualsNoCase(key, "MipFilter")) {
            sampler.mipFilter = ParseNamed(line, kFilters, value, "filter");
        } else if (EqualsNoCase(key, "AddressU")) {
            sampler.addressU = ParseNamed(line, kAddresses, value, "texture address mode");
        } else if (EqualsNoCase(key, "AddressV")) {
            sampler.addressV = ParseNamed(line, kAddresses, value, "texture address mode");
        } else {
            Fail(line, "unknown sampler state " + Quoted(key) +
                           " (Texture, MinFilter, MagFilter, MipFilter, AddressU, AddressV)");
        }
    }

    void CloseSampler(int line, const SamplerDesc& sampler) {
        // Tested at the closing brace because settings may come in any order.
        if (sampler.texture.empty()) Fail(line, "sampler " + Quoted(sampler.name) + " names no Texture");
        scope_ = Scope::Top;
    }

    void OpenTechnique(int line, const Tokens& tokens) {
        const std::string_view name = BlockName(line, tokens, "technique");
        CheckName(line, name, "technique");
        // Technique names are compared among themselves only, so one may equal a parameter's name.
        if (const TechniqueDesc* other = desc_.FindTechnique(name)) {
            Fail(line, "technique " + Quoted(name) + " is already defined on line " + std::to_string(other->line));
        }
        desc_.techniques.push_back(TechniqueDesc{std::string(name), {}, line});
        scope_ = Scope::Technique;
    }

    void TechniqueStatement(int line, const Tokens& tokens) {
        TechniqueDesc& technique = desc_.techniques.back();
        if (tokens.size() == 1 && tokens[0] == "}") {
            // A finished technique therefore has at least one pass.
            if (technique.passes.empty()) Fail(line, "technique " + Quoted(technique.name) + " has no pass");
            scope_ = Scope::Top;
            return;
        }
        if (!EqualsNoCase(tokens[0], "pass"))
            Fail(line, "expected 'pass NAME {' or '}' in technique " + Quoted(technique.name));
        const std::string_view name = BlockName(line, tokens, "pass");
        CheckName(line, name, "pass");
        // Pass names need to differ only within their technique.
        for (const PassDesc& pass : technique.passes) {
            if (pass.name == name)
                Fail(line, "pass " + Quoted(name) + " is already defined on line " + std::to_string(pass.line));
        }
        technique.passes.push_back(PassDesc{std::string(name), {}, {}, {}, {}, line});
        settingsSeen_.clear();
        scope_ = Scope::Pass;
    }

    void PassStatement(int line, const Tokens& tokens) {
        TechniqueDesc& technique = desc_.techniques.back();
        PassDesc& pass = technique.passes.back();
        if (tokens.size() == 1 && tokens[0] == "}") {
            // The fragment program is required, whereas a pass without VertexProgram is accepted
            // and keeps an empty name.
            if (pass.fragmentProgram.empty()) Fail(line, "pass " + Quoted(pass.name) + " names no FragmentProgram");
            scope_ = Scope::Technique;
            return;
        }
        const auto [key, value] = Setting(line, tokens);
        CheckFirstSetting(line, key);
        // Gives messages about the program a full name, such as "Blur/First".
        const std::string label = technique.name + "/" + pass.name;
        if (EqualsNoCase(key, "VertexProgram")) {
            pass.vertexProgram = std::string(value);
            // The program may be defined further down, so only the reference is kept here;
            // CheckReference tests its name and stage later.
            references_.push_back({line, pass.vertexProgram, ProgramStage::Vertex, label});
        } else if (EqualsNoCase(key, "FragmentProgram")) {
            pass.fragmentProgram = std::string(value);
            references_.push_back({line, pass.fragmentProgram, ProgramStage::Fragment, label});
        } else if (EqualsNoCase(key, "ClipToAlphaOf")) {
            const ParameterDesc* texture = desc_.FindParameter(value);
            if (texture == nullptr || texture->type != ParameterType::Texture) {
                Fail(line, Quoted(value) + " is not a texture parameter declared above");
            }
            pass.clipToAlphaOf = std::string(value);
        } else if (const RenderStateName* state = FindRenderState(key)) {
            // States keep the order of the file, and CheckFirstSetting has already refused a
            // repeated one.
            pass.states.push_back({state->state, ParseStateValue(line, *state, value)});
        } else {
            Fail(line, "unknown pass setting " + Quoted(key) +
                           " (VertexProgram, FragmentProgram, ClipToAlphaOf or a render state)");
        }
    }

    void ReadProgram(int line, ProgramStage stage, const Tokens& tokens) {
        // The program's opening line stands alone: the body begins on the next line.
        if (tokens.size() != 3 || tokens[2] != "<<<") Fail(line, "expected '" + std::string(tokens[0]) + " NAME <<<'");
        const std::string_view name = tokens[1];
        CheckName(line, name, "program");
        // Vertex and fragment programs share one set of names, so a reference by name finds a
        // single program.
        if (desc_.FindProgram(name) != nullptr) Fail(line, "program " + Quoted(name) + " is already defined");
        ProgramDesc program{std::string(name), stage, {}, line + 1};
        // The lines are taken untokenised, so braces, comments and blank lines in the body reach
        // the program text and its line count is kept.
        for (; next_ < lines_.size(); ++next_) {
            // The closing mark may be indented but must be alone on its line; next_ stays on it.
            if (Trim(lines_[next_].text) == ">>>") break;
            program.text.append(lines_[next_].text).push_back('\n');
        }
        // Only a body without a closing mark gets here with next_ at the end. The failure names
        // the opening line, not the last one.
        if (next_ == lines_.size()) Fail(line, "program " + Quoted(name) + " is not closed by a line holding '>>>'");
        // Steps past the closing mark, which Run would otherwise read as a statement.
        ++next_;
        // Tests for blanks only; a body holding nothing but comments passes.
        if (program.text.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
            Fail(line, "program " + Quoted(name) + " is empty");
        }
        desc_.programs.push_back(std::move(program));
    }

    void CheckComplete() const {
        // A scope other than Top at the end of the text means a missing brace. The error points to
        // the line that opened the block, and for nested blocks to the innermost one.
        if (scope_ == Scope::Sampler)
            Fail(desc_.samplers.back().line, "sampler " + Quoted(desc_.samplers.back().name) + " is not closed by '}'");
        if (scope_ == Scope::Technique) {
            Fail(desc_.techniques.back().line,
                 "technique " + Quoted(desc_.techniques.back().name) + " is not closed by '}'");
        }
        if (scope_ == Scope::Pass) {
            const PassDesc& pass = desc_.techniques.back().passes.back();
            Fail(pass.line, "pass " + Quoted(pass.name) + " is not closed by '}'");
        }
        if (desc_.techniques.empty()) Fail(LastLine(), "the effect defines no technique");
        // References are kept in file order, so the first bad one is reported.
        for (const ProgramReference& reference : references_) CheckReference(reference);
    }

    void CheckReference(const ProgramReference& reference) const {
        const ProgramDesc* program = desc_.FindProgram(reference.name);
        const std::string_view kind = reference.stage == ProgramStage::Vertex ? "vertex" : "fragment";
        if (program == nullptr) {
            Fail(reference.line, "pass " + reference.pass + " names program " + Quoted(reference.name) +
                                     ", which the effect does not define");
        }
        // Catches a name that exists but is used for the wrong stage, such as a vertex program
        // given as FragmentProgram.
        if (program->stage != reference.stage) {
            Fail(reference.line, "pass " + reference.pass + " needs a " + std::string(kind) + " program, and " +
                                     Quoted(reference.name) + " is not one");
        }
    }

    std::vector<Line> lines_;
    // Index of the next unread line, advanced by Run, ReadHeader and ReadProgram alike.
    std::size_t next_ = 0;
    Scope scope_ = Scope::Top;
    // Keys set so far in the open sampler or pass block.
    std::vector<std::string> settingsSeen_;
    std::vector<ProgramReference> references_;
    EffectDesc desc_;
};

// Exact, case-sensitive search from the front; null when nothing matches. The pointer leads into
// the vector, so it must not be kept across an append to that vector.
template <class Item>
const Item* FindNamed(const std::vector<Item>& items, std::string_view name) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.name == name; });
    return found == items.end() ? nullptr : &*found;
}

}  // namespace

const ParameterDesc* EffectDesc::FindParameter(std::string_view name) const { return FindNamed(parameters, name); }
const ProgramDesc* EffectDesc::FindProgram(std::string_view name) const { return FindNamed(programs, name); }
const TechniqueDesc* EffectDesc::FindTechnique(std::string_view name) const { return FindNamed(techniques, name); }

std::optional<EffectDesc> ParseEffectSource(std::string_view text, std::string& error) {
    try {
        return Parser(text).Run();
    } catch (const ParseFailure& failure) {
        error = "line " + std::to_string(failure.line) + ": " + failure.message;
        return std::nullopt;
    }
}

}  // namespace platform::effect
