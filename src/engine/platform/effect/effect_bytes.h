#pragma once
// What an effect resource's bytes are, before anyone tries to build an effect from them.
// Documents made for the original platform carry compiled Direct3D effects, which no device here
// can run; the resource manager recognises them by their header and takes the shared library's
// effect of the same resource number instead. Effect text in any other form (HLSL source, for
// one) cannot run either and is "foreign" too; only our own text format (effect_source.h) is ours.
//
// Headers of compiled Direct3D code, as a 32-bit little-endian value at offset 0:
//   0xFEFF09xx  an effect (0xFEFF0901 is effect version 9.1; 9.0 and other minor versions too)
//   0xFFFE0xxx  a vertex shader (vs_1_1 is 0xFFFE0101)
//   0xFFFF0xxx  a pixel shader (ps_2_0 is 0xFFFF0200)

#include <cstdint>
#include <span>
#include <string>

namespace platform::effect {

enum class EffectBytesKind : std::uint8_t {
    Ours,             // starts with our format's header statement
    CompiledForeign,  // compiled Direct3D effect or shader code
    Foreign,          // anything else: other effect text, other binary data, nothing at all
};

// What the bytes are; for anything but Ours, `reason` says what was found, in words a user can
// act on.
EffectBytesKind ClassifyEffectBytes(std::span<const std::uint8_t> bytes, std::string& reason);

// True for compiled Direct3D effect or shader bytes (by their header alone).
bool IsCompiledForeignEffect(std::span<const std::uint8_t> bytes);

}  // namespace platform::effect
