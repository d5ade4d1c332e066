#pragma once
// Effects at run time: an effect file (effect_source.h) made into device programs, driven by the
// scene code the way it drives every effect:
//
//   effect->SetTexture("Mask", mask);            parameters by name, any time
//   effect->SetFloat("time", t);
//   effect->SetTechnique("Main");
//   const std::uint32_t passes = effect->Begin();
//   for (std::uint32_t pass = 0; pass < passes; ++pass) {
//       effect->BeginPass(pass);                  program, changed uniforms, textures, sampler and
//       device.DrawPrimitive(...);                  render states of the pass, through the device
//       effect->EndPass();
//   }
//   effect->End();
//
// Values set while a pass is running reach the device at once. The first technique of the file
// is current until SetTechnique chooses another. Samplers occupy texture stages 0, 1, ... in the
// order the file declares them; a texture parameter that holds no texture leaves its stages
// without a texture (the device then samples opaque white).
//
// End puts back every render state, sampler state and stage texture the passes changed, as they
// were at Begin, and returns the device to its fixed-function pipeline (no program set); it
// leaves nothing else behind. The effect keeps a reference to its device: it must not outlive it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effect/alpha_bounds.h"
#include "platform/effect/effect_parameters.h"
#include "platform/effect/effect_source.h"
#include "platform/effect/saved_device_states.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix4.h"

namespace platform::effect {

class Effect {
public:
    // Builds the programs of every pass; null, with the reason, when a program does not compile.
    static std::shared_ptr<Effect> Create(gfx::GfxDevice& device, EffectDesc description, std::string& error);

    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // False, changing nothing, when the effect has no technique of that name.
    bool SetTechnique(std::string_view name);
    const std::string& Technique() const { return description_.techniques[technique_].name; }

    // Each returns false, changing nothing, for an unknown name or a parameter of another type.
    // Float values fill a float, float2..4 or array parameter from its first component.
    bool SetTexture(std::string_view name, const gfx::TexturePtr& texture);
    bool SetFloat(std::string_view name, float value);
    bool SetFloatArray(std::string_view name, std::span<const float> values);
    bool SetMatrix(std::string_view name, const math::Matrix4& matrix);

    // Starts the current technique and returns its pass count; 0 when already begun.
    std::uint32_t Begin();
    // Applies one pass; false outside Begin/End, while another pass runs, for a pass the
    // technique does not have, or when the device refuses the pass's program or a state.
    bool BeginPass(std::uint32_t pass);
    void EndPass();
    void End();

    // The effect holds no default-pool objects of its own, but the textures it was given may be
    // (captured scenes): losing the device drops them, and abandons a Begin without restoring (the
    // device's reset puts every state back to its default anyway).
    void OnLostDevice();
    // Programs and parameter values survive a reset: there is nothing to make again.
    void OnResetDevice();

    const EffectDesc& Description() const { return description_; }

    // Where a pass of the current technique can change the target, in the texture coordinates of
    // the drawn quad (set 0): the non-zero alpha of the texture its ClipToAlphaOf names (cached
    // per texture). Nullopt, meaning anywhere, for a pass without that setting, a pass the
    // technique does not have, or a texture that cannot be read. An empty box: the pass changes
    // nothing and need not be drawn.
    std::optional<TextureBounds> PassClipBounds(std::uint32_t pass);

private:
    Effect(gfx::GfxDevice& device, EffectDesc description);

    bool BuildPrograms(std::string& error);
    std::optional<std::size_t> ProgramFor(const PassDesc& pass, std::string& error);
    const PassDesc& CurrentPass() const;
    bool ApplyTextures();
    bool ApplySamplerStates();
    bool ApplyRenderStates(const PassDesc& pass);
    // Passes a changed value on to the running pass, if there is one.
    void Refresh(std::string_view name);

    gfx::GfxDevice& device_;
    EffectDesc description_;
    EffectParameters parameters_;
    std::vector<std::size_t> samplerTextures_;            // per sampler: the parameter it reads
    std::vector<BoundProgram> programs_;                  // one per distinct program pair
    std::vector<std::vector<std::size_t>> passPrograms_;  // per technique and pass: its program
    SavedDeviceStates saved_;
    AlphaBoundsCache clipBounds_;
    std::size_t technique_ = 0;
    bool begun_ = false;
    std::optional<std::uint32_t> pass_;  // the running pass
};

// An effect from the bytes of an effect resource: our text format only (effect_bytes.h says what
// else such bytes may be). Null, with the reason in `error`, for bytes that are not ours, text
// that does not parse, or programs that do not compile.
std::shared_ptr<Effect> CreateEffect(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace platform::effect
