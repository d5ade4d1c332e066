#pragma once
// The largest picture any decoder will produce, so that a hostile header cannot make us allocate
// without bound.

#include <cstdint>
#include <string>

namespace platform::image {

inline constexpr std::uint64_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxDecodedPixels = kMaxImageSide * kMaxImageSide;

// True when both sides are non-zero, the pixel count is within kMaxDecodedPixels and the picture
// fits in the decoded-picture budget (platform/image/decoded_picture_budget.h); otherwise
// says why in `error`.
bool CheckDecodedSize(std::uint64_t width, std::uint64_t height, std::string& error);

}  // namespace platform::image
