#pragma once
// A picture's brightness on a 256 x 256 grid, for the matrix code's picture mode: the picture is
// copied into a 256 x 256 texture (resampled, whatever its own size), and each texel's luminance
// 0.299 R + 0.587 G + 0.114 B (0..1) is read back, row by row.

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

inline constexpr std::uint32_t kLuminanceSize = 256;  // entries on each side

// kLuminanceSize x kLuminanceSize entries, row-major; empty when the picture cannot be copied.
std::vector<float> BuildLuminanceTable(platform::gfx::GfxDevice& device, const platform::gfx::TexturePtr& picture);
