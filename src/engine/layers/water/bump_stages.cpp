#include "layers/water/bump_stages.h"

#include "render/draw_states.h"

using namespace platform::gfx;

namespace {

void SetSampler(GfxDevice& device, std::uint32_t sampler, TextureAddress address) {
    device.SetSamplerState(sampler, SamplerState::MinFilter, TextureFilter::Linear);
    device.SetSamplerState(sampler, SamplerState::MagFilter, TextureFilter::Linear);
    device.SetSamplerState(sampler, SamplerState::MipFilter, TextureFilter::None);
    device.SetSamplerState(sampler, SamplerState::AddressU, address);
    device.SetSamplerState(sampler, SamplerState::AddressV, address);
}

}  // namespace

void ApplyBumpStages(GfxDevice& device, const BumpStages& stages) {
    ApplyDrawStates(device, kTextureStates);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::BumpEnvMap);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
    device.SetTextureStageState(0, StageState::BumpEnvMat00, stages.matrix.m00);
    device.SetTextureStageState(0, StageState::BumpEnvMat01, stages.matrix.m01);
    device.SetTextureStageState(0, StageState::BumpEnvMat10, stages.matrix.m10);
    device.SetTextureStageState(0, StageState::BumpEnvMat11, stages.matrix.m11);
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device.SetTextureStageState(1, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetTextureStageState(1, StageState::AlphaArg1, TextureArg::Texture);
    device.SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{1});
    device.SetTextureStageState(1, StageState::TextureTransformFlags, TextureTransform::Disable);
    device.SetTextureStageState(2, StageState::ColorOp, TextureOp::Disable);
    SetSampler(device, 0, stages.bumpAddress);
    SetSampler(device, 1, stages.pictureAddress);
    device.SetTexture(0, stages.bumpMap);
    device.SetTexture(1, stages.picture);
}

void ReleaseBumpTextures(GfxDevice& device) {
    device.SetTexture(0, nullptr);
    device.SetTexture(1, nullptr);
}
