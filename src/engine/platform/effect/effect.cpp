#include "platform/effect/effect.h"

#include <algorithm>
#include <utility>

#include "platform/effect/effect_bytes.h"
#include "platform/effect/program_sources.h"

namespace platform::effect {
namespace {

std::string PassLabel(const TechniqueDesc& technique, const PassDesc& pass) {
    return "technique '" + technique.name + "', pass '" + pass.name + "'";
}

// What the runtime relies on beyond what the parser already guarantees for the files it reads.
bool CheckDescription(const EffectDesc& description, std::string& error) {
    if (description.techniques.empty()) {
        error = "the effect defines no technique";
        return false;
    }
    if (description.samplers.size() > kMaxSamplers) {
        error = "the effect has more than " + std::to_string(kMaxSamplers) + " samplers";
        return false;
    }
    for (const SamplerDesc& sampler : description.samplers) {
        const ParameterDesc* texture = description.FindParameter(sampler.texture);
        if (texture == nullptr || texture->type != ParameterType::Texture) {
            error = "sampler '" + sampler.name + "' reads '" + sampler.texture + "', which is not a texture parameter";
            return false;
        }
    }
    for (const TechniqueDesc& technique : description.techniques) {
        for (const PassDesc& pass : technique.passes) {
            if (pass.clipToAlphaOf.empty()) continue;
            const ParameterDesc* texture = description.FindParameter(pass.clipToAlphaOf);
            if (texture == nullptr || texture->type != ParameterType::Texture) {
                error = PassLabel(technique, pass) + " clips to '" + pass.clipToAlphaOf +
                        "', which is not a texture parameter";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

Effect::Effect(gfx::GfxDevice& device, EffectDesc description)
    : device_(device), description_(std::move(description)), parameters_(description_.parameters) {
    for (const SamplerDesc& sampler : description_.samplers)
        samplerTextures_.push_back(*parameters_.Index(sampler.texture));
}

std::shared_ptr<Effect> Effect::Create(gfx::GfxDevice& device, EffectDesc description, std::string& error) {
    if (!CheckDescription(description, error)) return nullptr;
    std::shared_ptr<Effect> effect(new Effect(device, std::move(description)));
    if (!effect->BuildPrograms(error)) return nullptr;
    return effect;
}

bool Effect::BuildPrograms(std::string& error) {
    for (const TechniqueDesc& technique : description_.techniques) {
        std::vector<std::size_t>& passes = passPrograms_.emplace_back();
        for (const PassDesc& pass : technique.passes) {
            const std::optional<std::size_t> program = ProgramFor(pass, error);
            if (!program) {
                error = PassLabel(technique, pass) + ": " + error;
                return false;
            }
            passes.push_back(*program);
        }
    }
    return true;
}

// Passes naming the same program pair share one device program.
std::optional<std::size_t> Effect::ProgramFor(const PassDesc& pass, std::string& error) {
    for (std::size_t i = 0; i < passPrograms_.size(); ++i) {
        for (std::size_t j = 0; j < passPrograms_[i].size(); ++j) {
            const PassDesc& built = description_.techniques[i].passes[j];
            if (built.vertexProgram == pass.vertexProgram && built.fragmentProgram == pass.fragmentProgram) {
                return passPrograms_[i][j];
            }
        }
    }
    const ProgramDesc* vertex = pass.vertexProgram.empty() ? nullptr : description_.FindProgram(pass.vertexProgram);
    const ProgramDesc* fragment = description_.FindProgram(pass.fragmentProgram);
    if ((!pass.vertexProgram.empty() && (vertex == nullptr || vertex->stage != ProgramStage::Vertex)) ||
        fragment == nullptr || fragment->stage != ProgramStage::Fragment) {
        error = "its programs are missing or of the wrong kind";
        return std::nullopt;
    }
    const ProgramSources sources = ComposeProgramSources(description_, vertex, *fragment);
    std::string reason;
    gfx::ProgramPtr program = device_.CreateProgram(sources.vertex, sources.fragment, reason);
    if (!program) {
        const std::string names = vertex != nullptr ? "programs '" + vertex->name + "' and '" + fragment->name + "' do"
                                                    : "program '" + fragment->name + "' does";
        error = names + " not build (line numbers are the effect file's): " + reason;
        return std::nullopt;
    }
    programs_.push_back(parameters_.Bind(std::move(program)));
    return programs_.size() - 1;
}

bool Effect::SetTechnique(std::string_view name) {
    const auto& techniques = description_.techniques;
    const auto found = std::find_if(techniques.begin(), techniques.end(),
                                    [&](const TechniqueDesc& technique) { return technique.name == name; });
    if (found == techniques.end()) return false;
    technique_ = static_cast<std::size_t>(found - techniques.begin());
    return true;
}

bool Effect::SetTexture(std::string_view name, const gfx::TexturePtr& texture) {
    if (!parameters_.SetTexture(name, texture)) return false;
    Refresh(name);
    return true;
}

bool Effect::SetFloat(std::string_view name, float value) {
    return SetFloatArray(name, std::span<const float>(&value, 1));
}

bool Effect::SetFloatArray(std::string_view name, std::span<const float> values) {
    if (!parameters_.SetFloats(name, values)) return false;
    Refresh(name);
    return true;
}

bool Effect::SetMatrix(std::string_view name, const math::Matrix4& matrix) {
    if (!parameters_.SetMatrix(name, matrix)) return false;
    Refresh(name);
    return true;
}

std::uint32_t Effect::Begin() {
    if (begun_) return 0;
    begun_ = true;
    return static_cast<std::uint32_t>(description_.techniques[technique_].passes.size());
}

const PassDesc& Effect::CurrentPass() const { return description_.techniques[technique_].passes[*pass_]; }

bool Effect::BeginPass(std::uint32_t pass) {
    if (!begun_ || pass_ || pass >= passPrograms_[technique_].size()) return false;
    BoundProgram& program = programs_[passPrograms_[technique_][pass]];
    if (!device_.SetProgram(program.program)) return false;
    pass_ = pass;
    parameters_.Upload(program);
    const bool textures = ApplyTextures();
    const bool samplers = ApplySamplerStates();
    return ApplyRenderStates(CurrentPass()) && textures && samplers;
}

void Effect::EndPass() { pass_.reset(); }

void Effect::End() {
    if (!begun_) return;
    pass_.reset();
    saved_.Restore(device_);
    device_.SetProgram(nullptr);
    begun_ = false;
}

bool Effect::ApplyTextures() {
    bool applied = true;
    for (std::uint32_t stage = 0; stage < samplerTextures_.size(); ++stage) {
        applied = saved_.SetTexture(device_, stage, parameters_.Texture(samplerTextures_[stage])) && applied;
    }
    return applied;
}

bool Effect::ApplySamplerStates() {
    bool applied = true;
    for (std::uint32_t stage = 0; stage < description_.samplers.size(); ++stage) {
        const SamplerDesc& sampler = description_.samplers[stage];
        const std::pair<gfx::SamplerState, gfx::StateValue> states[] = {
            {gfx::SamplerState::MinFilter, sampler.minFilter},
            {gfx::SamplerState::MagFilter, sampler.magFilter},
            {gfx::SamplerState::MipFilter, sampler.mipFilter},
            {gfx::SamplerState::AddressU, sampler.addressU},
            {gfx::SamplerState::AddressV, sampler.addressV}};
        for (const auto& [state, value] : states)
            applied = saved_.SetSamplerState(device_, stage, state, value) && applied;
    }
    return applied;
}

bool Effect::ApplyRenderStates(const PassDesc& pass) {
    bool applied = true;
    for (const RenderStateSetting& setting : pass.states) {
        applied = saved_.SetRenderState(device_, setting.state, setting.value) && applied;
    }
    return applied;
}

void Effect::Refresh(std::string_view name) {
    if (!pass_) return;
    const std::size_t index = *parameters_.Index(name);
    if (description_.parameters[index].type == ParameterType::Texture) {
        ApplyTextures();
    } else {
        parameters_.Upload(programs_[passPrograms_[technique_][*pass_]]);
    }
}

std::optional<TextureBounds> Effect::PassClipBounds(std::uint32_t pass) {
    const TechniqueDesc& technique = description_.techniques[technique_];
    if (pass >= technique.passes.size()) return std::nullopt;
    const std::string& clip = technique.passes[pass].clipToAlphaOf;
    if (clip.empty()) return std::nullopt;
    WrapAxes wrap;
    for (const SamplerDesc& sampler : description_.samplers) {
        if (sampler.texture != clip) continue;
        wrap.u = wrap.u || sampler.addressU == gfx::TextureAddress::Wrap;
        wrap.v = wrap.v || sampler.addressV == gfx::TextureAddress::Wrap;
    }
    return clipBounds_.Bounds(parameters_.Texture(*parameters_.Index(clip)), wrap);
}

void Effect::OnLostDevice() {
    parameters_.ReleaseTextures();
    saved_.Forget();
    pass_.reset();
    begun_ = false;
}

void Effect::OnResetDevice() {}

std::shared_ptr<Effect> CreateEffect(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes, std::string& error) {
    if (ClassifyEffectBytes(bytes, error) != EffectBytesKind::Ours) return nullptr;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<EffectDesc> description = ParseEffectSource(text, error);
    if (!description) return nullptr;
    return Effect::Create(device, std::move(*description), error);
}

}  // namespace platform::effect
