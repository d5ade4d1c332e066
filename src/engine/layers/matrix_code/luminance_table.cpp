#include "layers/matrix_code/luminance_table.h"

using namespace platform::gfx;

std::vector<float> BuildLuminanceTable(GfxDevice& device, const TexturePtr& picture) {
    if (!picture) return {};
    const TexturePtr copy =
        device.CreateTexture(kLuminanceSize, kLuminanceSize, 1, Usage::None, Format::X8R8G8B8, Pool::Managed);
    if (!copy || !device.CopySurface(copy->GetSurfaceLevel(0), picture->GetSurfaceLevel(0), CopyFilter::Linear)) {
        return {};
    }
    const std::optional<LockedRect> locked = copy->LockRect(0);
    if (!locked) return {};
    std::vector<float> table(static_cast<std::size_t>(kLuminanceSize) * kLuminanceSize);
    for (std::uint32_t row = 0; row < kLuminanceSize; ++row) {
        const std::uint8_t* texel = locked->bits + static_cast<std::size_t>(row) * locked->pitch;
        for (std::uint32_t column = 0; column < kLuminanceSize; ++column, texel += 4) {
            // Blue, green and red in bytes 0, 1 and 2.
            table[static_cast<std::size_t>(row) * kLuminanceSize + column] =
                0.299f * texel[2] / 255.0f + 0.587f * texel[1] / 255.0f + 0.114f * texel[0] / 255.0f;
        }
    }
    copy->UnlockRect(0);
    return table;
}
