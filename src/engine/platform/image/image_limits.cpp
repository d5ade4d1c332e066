#include "platform/image/image_limits.h"

#include "platform/image/decoded_picture_budget.h"

namespace platform::image {

bool CheckDecodedSize(std::uint64_t width, std::uint64_t height, std::string& error) {
    if (width == 0 || height == 0) {
        error = "image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    // Checked one side at a time first so that the product below cannot overflow.
    if (width > kMaxDecodedPixels || height > kMaxDecodedPixels || width * height > kMaxDecodedPixels) {
        error = "image is too large (" + std::to_string(width) + " x " + std::to_string(height) + "); at most " +
                std::to_string(kMaxDecodedPixels) + " pixels are decoded";
        return false;
    }
    return FitsDecodedPictureBudget(width, height, error);
}

}  // namespace platform::image
