#pragma once
// The current values of an effect's parameters, and which of them each of its programs has
// already received, so that a program is sent only the values that changed since it last drew.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/effect/effect_source.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix4.h"

namespace platform::effect {

// A program of the effect with the parameter versions it has received.
struct BoundProgram {
    gfx::ProgramPtr program;
    std::vector<std::uint64_t> received;  // per parameter; 0: nothing received yet
};

class EffectParameters {
public:
    explicit EffectParameters(const std::vector<ParameterDesc>& parameters);

    std::optional<std::size_t> Index(std::string_view name) const;

    // Each returns false, changing nothing, for an unknown name or a parameter of another type.
    bool SetTexture(std::string_view name, const gfx::TexturePtr& texture);
    // Fills the first values.size() floats of a float or matrix parameter (1 up to its size).
    bool SetFloats(std::string_view name, std::span<const float> values);
    bool SetMatrix(std::string_view name, const math::Matrix4& matrix);

    const gfx::TexturePtr& Texture(std::size_t index) const { return values_[index].texture; }
    // Drops every texture held (they may be default-pool targets the device must see released).
    void ReleaseTextures();

    BoundProgram Bind(gfx::ProgramPtr program) const;
    // Sends the program every float and matrix value it has not received yet.
    void Upload(BoundProgram& bound) const;

private:
    struct Value {
        ParameterDesc desc;
        std::vector<float> floats;
        gfx::TexturePtr texture;
        std::uint64_t version = 1;  // the defaults are version 1
    };

    Value* Find(std::string_view name, ParameterType type);

    std::vector<Value> values_;
};

}  // namespace platform::effect
