#include "platform/gfx/surface_copy.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::gfx {
namespace {

struct Tap {
    std::uint32_t index;
    float weight;
};

// The source texels (and their weights, summing to 1) that make destination texel `at` when
// `sourceCount` texels are resampled to `destinationCount`.
std::vector<Tap> TapsFor(std::uint32_t at, std::uint32_t sourceCount, std::uint32_t destinationCount,
                         CopyFilter filter) {
    const double scale = static_cast<double>(sourceCount) / destinationCount;
    if (filter == CopyFilter::Point) {
        const auto index = static_cast<std::uint32_t>(std::clamp((at + 0.5) * scale, 0.0, sourceCount - 1.0));
        return {{index, 1.0f}};
    }
    std::vector<Tap> taps;
    if (scale > 1.0) {
        // Reducing: every source texel under the destination texel counts by the part it covers.
        const double begin = at * scale;
        const double end = begin + scale;
        for (auto i = static_cast<std::uint32_t>(begin); i < sourceCount && i < end; ++i) {
            const double covered = std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i));
            if (covered > 0.0) taps.push_back({i, static_cast<float>(covered / scale)});
        }
        return taps;
    }
    // Enlarging (or keeping the size): bilinear between the two nearest texel centres.
    const double centre = std::clamp((at + 0.5) * scale - 0.5, 0.0, sourceCount - 1.0);
    const auto left = static_cast<std::uint32_t>(centre);
    const auto right = std::min(left + 1, sourceCount - 1);
    const auto fraction = static_cast<float>(centre - left);
    taps.push_back({left, 1.0f - fraction});
    if (fraction > 0.0f) taps.push_back({right, fraction});
    return taps;
}

using TexelImage = std::vector<Texel>;

TexelImage Decode(const ConstPixels& source) {
    TexelImage image(static_cast<std::size_t>(source.width) * source.height);
    const std::uint32_t bytesPerPixel = BytesPerPixel(source.format);
    for (std::uint32_t y = 0; y < source.height; ++y) {
        const std::uint8_t* row = source.bytes + static_cast<std::size_t>(y) * source.pitch;
        for (std::uint32_t x = 0; x < source.width; ++x) {
            image[static_cast<std::size_t>(y) * source.width + x] = DecodeTexel(source.format, row + x * bytesPerPixel);
        }
    }
    return image;
}

// How a pass walks an image's texel vector: texels of one line `step` apart, lines `lineStep` apart.
struct Walk {
    std::size_t step;
    std::size_t lineStep;

    std::size_t At(std::uint32_t index, std::uint32_t line) const { return index * step + line * lineStep; }
};

// The rows, or the columns, of an image `width` texels wide.
Walk Rows(std::uint32_t width) { return {1, width}; }
Walk Columns(std::uint32_t width) { return {width, 1}; }

// Resamples each of the `lines` lines of `image`, walked by `from`, from `count` texels to
// `newCount`; the result has newCount x lines texels, walked by `to`.
TexelImage Resample(const TexelImage& image, std::uint32_t lines, std::uint32_t count, Walk from,
                    std::uint32_t newCount, Walk to, CopyFilter filter) {
    TexelImage result(static_cast<std::size_t>(newCount) * lines);
    for (std::uint32_t at = 0; at < newCount; ++at) {
        const std::vector<Tap> taps = TapsFor(at, count, newCount, filter);
        for (std::uint32_t line = 0; line < lines; ++line) {
            Texel sum{};
            for (const Tap& tap : taps) {
                const Texel& texel = image[from.At(tap.index, line)];
                for (int c = 0; c < 4; ++c) sum[c] += texel[c] * tap.weight;
            }
            result[to.At(at, line)] = sum;
        }
    }
    return result;
}

void Encode(const TexelImage& image, const MutablePixels& destination) {
    const std::uint32_t bytesPerPixel = BytesPerPixel(destination.format);
    for (std::uint32_t y = 0; y < destination.height; ++y) {
        std::uint8_t* row = destination.bytes + static_cast<std::size_t>(y) * destination.pitch;
        for (std::uint32_t x = 0; x < destination.width; ++x) {
            EncodeTexel(destination.format, image[static_cast<std::size_t>(y) * destination.width + x],
                        row + x * bytesPerPixel);
        }
    }
}

bool Usable(std::uint32_t width, std::uint32_t height, Format format, const void* bytes) {
    return bytes != nullptr && width > 0 && height > 0 && IsTextureFormat(format);
}

}  // namespace

bool CopyPixels(const ConstPixels& source, const MutablePixels& destination, CopyFilter filter) {
    if (!Usable(source.width, source.height, source.format, source.bytes) ||
        !Usable(destination.width, destination.height, destination.format, destination.bytes)) {
        return false;
    }
    const TexelImage decoded = Decode(source);
    // Each row to the new width, then each column of that to the new height.
    const TexelImage rows = Resample(decoded, source.height, source.width, Rows(source.width), destination.width,
                                     Rows(destination.width), filter);
    const Walk columns = Columns(destination.width);
    Encode(Resample(rows, destination.width, source.height, columns, destination.height, columns, filter), destination);
    return true;
}

}  // namespace platform::gfx
