#pragma once
// The device states an effect changes between Begin and End, each with the value it had before
// the effect first changed it, so that End can put every one of them back.

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

namespace platform::effect {

class SavedDeviceStates {
public:
    // Each setter remembers the device's value the first time it touches that state, then sets
    // the new value; false when the device refuses the value.
    bool SetRenderState(gfx::GfxDevice& device, gfx::RenderState state, gfx::StateValue value);
    bool SetSamplerState(gfx::GfxDevice& device, std::uint32_t sampler, gfx::SamplerState state, gfx::StateValue value);
    bool SetTexture(gfx::GfxDevice& device, std::uint32_t stage, const gfx::TexturePtr& texture);

    // Puts every remembered value back and forgets them.
    void Restore(gfx::GfxDevice& device);
    // Forgets the remembered values without touching the device (and drops the textures held).
    void Forget();

private:
    struct RenderEntry {
        gfx::RenderState state;
        gfx::StateValue value;
    };
    struct SamplerEntry {
        std::uint32_t sampler;
        gfx::SamplerState state;
        gfx::StateValue value;
    };
    struct TextureEntry {
        std::uint32_t stage;
        gfx::TexturePtr texture;
    };

    std::vector<RenderEntry> renderStates_;
    std::vector<SamplerEntry> samplerStates_;
    std::vector<TextureEntry> textures_;
};

}  // namespace platform::effect
