#pragma once
// The largest picture any decoder will produce, so that a hostile header cannot make us allocate
// without bound.

#include <cstdint>
#include <string>

namespace platform::image {

inline constexpr std::uint64_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxDecodedPixels = kMaxImageSide * kMaxImageSide;

// True when both sides are non-zero and the pixel count is within kMaxDecodedPixels; otherwise
// says why in `error`.
bool CheckDecodedSize(std::uint64_t width, std::uint64_t height, std::string& error);

}  // namespace platform::image
