// The mountain lake in the morning, and the ripple map that makes its mirror image shimmer: the
// lake layer mirrors the peaks and the forest of the far shore into the water below the water line.

#include <cmath>

#include "demo/demo_assets.h"
#include "demo/demo_noise.h"
#include "platform/image/dds_writer.h"

namespace {

using namespace demo;

// v of the far shore, from the top of the picture: the slide's lake layer has horizon 20, which
// makes 0.5 - 20 x 0.005 = 0.4 of the picture water.
constexpr float kWaterLine = 0.6f;
constexpr std::uint32_t kRippleSide = 256;  // texels of the ripple map
constexpr float kTwoPi = 6.2831853f;

Colour Sky(float u, float v) {
    Colour colour = Lerp({0.20f, 0.38f, 0.72f}, {0.86f, 0.90f, 0.92f}, Smooth(0.0f, kWaterLine, v));
    const float cloud = Smooth(0.55f, 0.8f, Noise2(u * 6.0f, v * 14.0f) * 0.6f + Noise2(u * 17.0f, v * 40.0f) * 0.4f);
    return Lerp(colour, {0.97f, 0.97f, 0.98f}, cloud * Smooth(0.45f, 0.1f, v) * 0.8f);
}

// Sky, snowy peaks, a forested near ridge down to the water line; below it, deep water that the
// layer covers with the mirror image.
Colour MountainLake(float u, float v) {
    if (v > kWaterLine) return Lerp({0.10f, 0.22f, 0.26f}, {0.04f, 0.10f, 0.14f}, (v - kWaterLine) / (1.0f - kWaterLine));
    Colour colour = Sky(u, v);
    const float peak = kWaterLine - 0.36f * Ridge(u, 2.5f, 7);
    if (v > peak) {
        const float below = (v - peak) / (kWaterLine - peak);
        const float shade = 0.75f + 0.25f * Noise2(u * 60.0f, v * 20.0f);
        const Colour rock = Lerp({0.46f, 0.48f, 0.56f}, {0.28f, 0.32f, 0.38f}, below);
        colour = Lerp({0.95f, 0.96f, 0.98f}, {rock.r * shade, rock.g * shade, rock.b * shade}, Smooth(0.0f, 0.25f, below));
    }
    const float forest = kWaterLine - 0.07f * Ridge(u, 9.0f, 3) - 0.01f * Noise1(u * 400.0f);
    if (v > forest) {
        const float tree = Noise2(u * 500.0f, v * 90.0f);
        colour = Lerp({0.05f, 0.16f, 0.09f}, {0.12f, 0.30f, 0.14f}, tree * Smooth(kWaterLine, forest, v));
    }
    return colour;
}

}  // namespace

std::vector<std::uint8_t> MountainLakePixels(std::uint32_t width, std::uint32_t height) {
    return PaintPixels(width, height, static_cast<float>(width), static_cast<float>(height), MountainLake);
}

// The slope of a field of long, low waves running across the lake: mostly up and down the
// picture, a little sideways, and seamless at the map's edges.
std::vector<std::uint8_t> LakeRipplesDds() {
    struct Wave {
        float across, down, amplitude, phase;
    };
    constexpr Wave kWaves[] = {{1, 9, 14, 0.0f}, {-2, 14, 9, 1.3f}, {3, 23, 6, 2.9f}, {-1, 31, 4, 4.1f}};
    std::vector<std::uint8_t> texels;
    texels.reserve(kRippleSide * kRippleSide * 2);
    for (std::uint32_t y = 0; y < kRippleSide; ++y) {
        for (std::uint32_t x = 0; x < kRippleSide; ++x) {
            float du = 0.0f, dv = 0.0f;
            for (const Wave& wave : kWaves) {
                const float angle = kTwoPi * (wave.across * x + wave.down * y) / kRippleSide + wave.phase;
                du += wave.amplitude * wave.across / wave.down * std::cos(angle);
                dv += wave.amplitude * std::cos(angle);
            }
            texels.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(du)));
            texels.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(dv)));
        }
    }
    return platform::image::EncodeDds(kRippleSide, kRippleSide, platform::image::DdsWriteFormat::V8U8, texels);
}
