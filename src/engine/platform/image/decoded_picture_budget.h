#pragma once
// A limit on the pixel memory one run of the program decodes, for a command that reads documents
// it cannot trust (the thumbnailer). Every decoder asks before it takes a picture's memory (through
// CheckDecodedSize), and the picture loader counts each picture it has decoded. Pictures are
// counted at four bytes a pixel, the most any decoder gives, and a picture decoded again is
// counted again. Without a budget set, nothing is refused.

#include <cstdint>
#include <string>

namespace platform::image {

inline constexpr std::uint64_t kNoPictureBudget = UINT64_MAX;

// Sets the budget in bytes (kNoPictureBudget for none) and starts counting from nothing.
void SetDecodedPictureBudget(std::uint64_t bytes);

// True when a picture of `width` x `height` fits in what the budget has left. Otherwise notes that
// the budget was exceeded and says why in `error`.
bool FitsDecodedPictureBudget(std::uint64_t width, std::uint64_t height, std::string& error);

// Counts a decoded picture against the budget; going beyond it counts as exceeding it.
void ChargeDecodedPicture(std::uint64_t width, std::uint64_t height);

// True once a picture did not fit, or the pictures counted went beyond the budget.
bool DecodedPictureBudgetExceeded();

}  // namespace platform::image
