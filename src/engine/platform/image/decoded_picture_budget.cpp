#include "platform/image/decoded_picture_budget.h"

#include <atomic>

namespace platform::image {
namespace {

constexpr std::uint64_t kBytesPerPixel = 4;

// Pictures may load on more than one thread; each value is read and changed on its own.
std::atomic<std::uint64_t> budget{kNoPictureBudget};  // bytes
std::atomic<std::uint64_t> charged{0};                // bytes
std::atomic<bool> exceeded{false};

// The picture's bytes, or more than any budget when the count would overflow.
std::uint64_t PictureBytes(std::uint64_t width, std::uint64_t height) {
    if (width != 0 && height > kNoPictureBudget / kBytesPerPixel / width) return kNoPictureBudget;
    return width * height * kBytesPerPixel;
}

std::string Mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

void SetDecodedPictureBudget(std::uint64_t bytes) {
    budget = bytes;
    charged = 0;
    exceeded = false;
}

bool FitsDecodedPictureBudget(std::uint64_t width, std::uint64_t height, std::string& error) {
    const std::uint64_t limit = budget;
    if (limit == kNoPictureBudget) return true;
    const std::uint64_t used = charged;
    const std::uint64_t bytes = PictureBytes(width, height);
    if (used <= limit && bytes <= limit - used) return true;
    exceeded = true;
    error = std::to_string(width) + " x " + std::to_string(height) + " pixels do not fit in the " + Mebibytes(limit) +
            " allowed for decoded pictures (" + Mebibytes(used) + " taken)";
    return false;
}

void ChargeDecodedPicture(std::uint64_t width, std::uint64_t height) {
    if (budget == kNoPictureBudget) return;
    const std::uint64_t bytes = PictureBytes(width, height);
    const std::uint64_t before = charged.fetch_add(bytes);
    if (bytes > budget || before > budget - bytes) exceeded = true;
}

bool DecodedPictureBudgetExceeded() { return exceeded; }

}  // namespace platform::image
