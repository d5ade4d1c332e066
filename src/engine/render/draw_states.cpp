/*
 * Sends one DrawStates block to the device together with the fixed values shared by the drawing
 * services. Textures, transforms, vertex streams and the scissor test are left alone, so callers
 * set those themselves. A caller that needs a different cull mode or blend factor partway through
 * changes it after this call, which would otherwise overwrite it.
 */
#include "render/draw_states.h"

using namespace platform::gfx;

void ApplyDrawStates(GfxDevice& device, const DrawStates& states) {
    device.SetRenderState(RenderState::ZEnable, false);
    device.SetRenderState(RenderState::ZWriteEnable, false);
    device.SetRenderState(RenderState::Lighting, false);
    device.SetRenderState(RenderState::SpecularEnable, false);
    device.SetRenderState(RenderState::AlphaBlendEnable, states.blend);
    // The factors are written even when blending is off, so they never keep values from an earlier
    // draw.
    device.SetRenderState(RenderState::SrcBlend, states.source);
    device.SetRenderState(RenderState::DestBlend, states.destination);
    device.SetRenderState(RenderState::CullMode, states.cull);
    device.SetRenderState(RenderState::TextureFactor, states.textureFactor);
    device.SetTextureStageState(0, StageState::ColorOp, states.colourOp);
    device.SetTextureStageState(0, StageState::ColorArg1, states.colourArg1);
    device.SetTextureStageState(0, StageState::ColorArg2, states.colourArg2);
    device.SetTextureStageState(0, StageState::AlphaOp, states.alphaOp);
    device.SetTextureStageState(0, StageState::AlphaArg1, states.alphaArg1);
    device.SetTextureStageState(0, StageState::AlphaArg2, states.alphaArg2);
    device.SetTextureStageState(0, StageState::TexCoordIndex, TexCoordSource{0});
    device.SetTextureStageState(0, StageState::TextureTransformFlags, TextureTransform::Disable);
    // A disabled colour operation ends the texture cascade, so later stages need no settings.
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device.SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Linear);
    device.SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Linear);
    device.SetSamplerState(0, SamplerState::AddressU, TextureAddress::Mirror);
    device.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Mirror);
}
