#pragma once
// Documents of one slide with screen effects, made with the writer: a picture given as RGBA rows,
// the generators in slide order, our effect files 75, 76 and 77 in the resource record (under the
// shared library's keys) and three masks under their GUIDs: one opaque over the left half of the
// picture, one over the right half, and one over a block off the bottom-right corner.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/guid.h"
#include "effects/screen_effect.h"

namespace effect_scene {

inline const Guid kLeftHalfMask = ParseGuid(u"{0B6E1D52-7A3C-4E29-9F10-2C84D7A5B3E1}");
inline const Guid kRightHalfMask = ParseGuid(u"{9C2F4A71-15DE-4B08-8E6A-3F7D0B92C5A4}");
inline const Guid kCornerBlockMask = ParseGuid(u"{5E0A7C93-2B46-4D1F-A8E2-61C3F9D4B075}");  // columns 40..59, rows 36..63
inline constexpr std::uint32_t kMaskSize = 64;  // pixels on each side

struct Picture {
    std::uint32_t width = 64;
    std::uint32_t height = 64;
    std::vector<std::uint8_t> rgba;  // rows top-down
};

// width x height with the colour of each pixel from `colour(x, y)` as 0xRRGGBB, opaque.
Picture MakePicture(std::uint32_t width, std::uint32_t height,
                    const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour);

// The bytes stored for effect file `number`.
using EffectFileBytes = std::function<std::vector<std::uint8_t>(int number)>;

// `effectFile` null: the shipped files.
std::vector<std::uint8_t> EffectSceneBytes(const Picture& picture,
                                           std::vector<std::unique_ptr<Generator>> generators,
                                           const EffectFileBytes& effectFile = nullptr);

// Sets the effect's mask key (and its spelling in the document).
void UseMask(ScreenEffect& effect, const Guid& mask);

}  // namespace effect_scene
