#include "platform/effect/saved_device_states.h"

#include <algorithm>

namespace platform::effect {

bool SavedDeviceStates::SetRenderState(gfx::GfxDevice& device, gfx::RenderState state, gfx::StateValue value) {
    const bool saved = std::any_of(renderStates_.begin(), renderStates_.end(),
                                   [&](const RenderEntry& entry) { return entry.state == state; });
    if (!saved) renderStates_.push_back({state, device.GetRenderState(state)});
    return device.SetRenderState(state, value);
}

bool SavedDeviceStates::SetSamplerState(gfx::GfxDevice& device, std::uint32_t sampler, gfx::SamplerState state,
                                        gfx::StateValue value) {
    const bool saved = std::any_of(samplerStates_.begin(), samplerStates_.end(), [&](const SamplerEntry& entry) {
        return entry.sampler == sampler && entry.state == state;
    });
    if (!saved) samplerStates_.push_back({sampler, state, device.GetSamplerState(sampler, state)});
    return device.SetSamplerState(sampler, state, value);
}

bool SavedDeviceStates::SetTexture(gfx::GfxDevice& device, std::uint32_t stage, const gfx::TexturePtr& texture) {
    const bool saved = std::any_of(textures_.begin(), textures_.end(),
                                   [&](const TextureEntry& entry) { return entry.stage == stage; });
    if (!saved) textures_.push_back({stage, device.GetTexture(stage)});
    return device.SetTexture(stage, texture);
}

void SavedDeviceStates::Restore(gfx::GfxDevice& device) {
    for (const TextureEntry& entry : textures_) device.SetTexture(entry.stage, entry.texture);
    for (const SamplerEntry& entry : samplerStates_) device.SetSamplerState(entry.sampler, entry.state, entry.value);
    for (const RenderEntry& entry : renderStates_) device.SetRenderState(entry.state, entry.value);
    Forget();
}

void SavedDeviceStates::Forget() {
    renderStates_.clear();
    samplerStates_.clear();
    textures_.clear();
}

}  // namespace platform::effect
