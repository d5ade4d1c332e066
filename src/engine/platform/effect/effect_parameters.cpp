/*
 * Keeps the current parameter values of an effect and sends each program only what changed. A
 * float or matrix value has a version that grows with every real change; Bind starts a program's
 * record at zero, and Upload sends the values whose version differs from the record, then updates
 * it. One index, the position in the constructor's list, addresses both the values and the
 * records. Textures are stored here but are not part of the upload.
 */
#include "platform/effect/effect_parameters.h"

#include <algorithm>
#include <cstring>

namespace platform::effect {
namespace {

// The span must hold as many floats as matrix.m, since the copy checks nothing.
math::Matrix4 MatrixOf(std::span<const float> floats) {
    math::Matrix4 matrix;
    std::memcpy(&matrix.m[0][0], floats.data(), sizeof matrix.m);
    return matrix;
}

}  // namespace

EffectParameters::EffectParameters(const std::vector<ParameterDesc>& parameters) {
    for (const ParameterDesc& parameter : parameters) values_.push_back(Value{parameter, parameter.defaults, nullptr});
}

std::optional<std::size_t> EffectParameters::Index(std::string_view name) const {
    const auto found =
        std::find_if(values_.begin(), values_.end(), [&](const Value& value) { return value.desc.name == name; });
    if (found == values_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - values_.begin());
}

// The pointer stays good because values_ does not grow after construction.
EffectParameters::Value* EffectParameters::Find(std::string_view name, ParameterType type) {
    const std::optional<std::size_t> index = Index(name);
    if (!index || values_[*index].desc.type != type) return nullptr;
    return &values_[*index];
}

bool EffectParameters::SetTexture(std::string_view name, const gfx::TexturePtr& texture) {
    Value* value = Find(name, ParameterType::Texture);
    if (value == nullptr) return false;
    value->texture = texture;
    return true;
}

bool EffectParameters::SetFloats(std::string_view name, std::span<const float> values) {
    const std::optional<std::size_t> index = Index(name);
    if (!index || values_[*index].desc.type == ParameterType::Texture) return false;
    Value& value = values_[*index];
    // A float4 takes one to four floats; with fewer, the remaining ones keep their old values.
    if (values.empty() || values.size() > value.floats.size()) return false;
    // Setting equal values keeps the version, so no program is sent them again.
    if (!std::equal(values.begin(), values.end(), value.floats.begin())) {
        std::copy(values.begin(), values.end(), value.floats.begin());
        ++value.version;
    }
    return true;
}

bool EffectParameters::SetMatrix(std::string_view name, const math::Matrix4& matrix) {
    // The type is checked here because SetFloats alone would also accept a float4 array of 16
    // floats.
    if (Find(name, ParameterType::Matrix) == nullptr) return false;
    return SetFloats(name, std::span<const float>(matrix.Data(), 16));
}

void EffectParameters::ReleaseTextures() {
    for (Value& value : values_) value.texture.reset();
}

BoundProgram EffectParameters::Bind(gfx::ProgramPtr program) const {
    // Versions start at 1, so zeros make the first Upload send the defaults too.
    return BoundProgram{std::move(program), std::vector<std::uint64_t>(values_.size(), 0)};
}

// A program without an active uniform of a name refuses its value; that parameter is then marked
// as received all the same, as the program has no use for it.
void EffectParameters::Upload(BoundProgram& bound) const {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const Value& value = values_[i];
        // `bound` must come from Bind of this same object, or the indices would not match.
        if (value.desc.type == ParameterType::Texture || bound.received[i] == value.version) continue;
        if (value.desc.type == ParameterType::Matrix) {
            bound.program->SetMatrix(value.desc.name, MatrixOf(value.floats));
        } else {
            bound.program->SetFloats(value.desc.name, value.floats);
        }
        bound.received[i] = value.version;
    }
}

}  // namespace platform::effect
