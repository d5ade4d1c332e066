#pragma once
// The compact description of everything a generated fixed-function program depends on, built from
// the device state. States that cannot change the output (arguments an operation does not read,
// stages after the first disabled one, coordinates of stages that sample nothing) are left out,
// so that equal drawing gets equal keys and the program cache is hit.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/device_state.h"

namespace platform::gfx {

struct FfpStageKey {
    std::uint8_t colorOp = 0;  // TextureOp, 0 when the stage is inactive
    std::uint8_t colorArg1 = 0;
    std::uint8_t colorArg2 = 0;
    std::uint8_t alphaOp = 0;  // TextureOp; Disable passes the current alpha through
    std::uint8_t alphaArg1 = 0;
    std::uint8_t alphaArg2 = 0;
    std::uint8_t coordSet = 0;           // vertex coordinate set
    std::uint8_t coordFlags = 0;         // kCoordSamples, kCoordCameraPosition, count << 4, kCoordProjected

    bool operator==(const FfpStageKey&) const = default;
};

enum FfpVertexFlag : std::uint8_t {
    kVertexPretransformed = 1,
    kVertexNormal = 2,
    kVertexDiffuse = 4,
    kVertexSpecular = 8,
    kVertexLighting = 16,      // lit (untransformed vertices with Lighting on)
    kVertexLightEnabled = 32,  // light 0 contributes
    kVertexSpecularAdd = 64,   // the specular colour is added after the stages
    kVertexCustomFragment = 128,
};

enum FfpCoordFlag : std::uint8_t {
    kCoordSamples = 1,         // the stage reads its texture
    kCoordCameraPosition = 2,  // generated from the camera-space position
    kCoordProjected = 8,       // divided by the last transformed component
    kCoordCountShift = 4,      // transformed component count (0: no texture transform)
};

struct FfpKey {
    std::uint8_t vertexFlags = 0;
    std::uint8_t texCoordCount = 0;
    std::uint8_t activeStages = 0;
    std::uint8_t reserved = 0;
    std::array<FfpStageKey, kMaxTextureStages> stages{};

    bool Has(FfpVertexFlag flag) const { return (vertexFlags & flag) != 0; }
    std::uint32_t TransformCount(std::uint32_t stage) const { return stages[stage].coordFlags >> kCoordCountShift; }
    bool operator==(const FfpKey&) const = default;
};

// The key of the current state. With `customFragment` only the vertex stage matters: the caller's
// fragment program replaces the texture stages, and every stage's coordinates are produced.
FfpKey MakeFfpKey(const DeviceState& state, bool customFragment);

struct FfpKeyHash {
    std::size_t operator()(const FfpKey& key) const;
};

}  // namespace platform::gfx
