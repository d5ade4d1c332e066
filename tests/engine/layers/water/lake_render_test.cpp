// The lake as the player draws it (headless, 160 x 120 frames of a 160 x 120 picture, so a frame
// pixel is a picture texel): the water is the strip above the horizon turned upside down, it
// shimmers from frame to frame, and the sky above the band stays as the picture has it.
//
// The picture's rows above the horizon are horizontal stripes, so the mirror shows in the rows'
// means; the bump map shifts the mirror by up to two rows, hence a correlation rather than an
// equality. Untouched pixels must be exactly those of the plain picture layer's frame.

#include <gtest/gtest.h>

#include <cmath>

#include "layers/water/lake_layer.h"
#include "engine/layers/water/water_scene.h"

namespace {

using namespace water_test;

constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 120;
constexpr int kHorizon = 75;  // the default horizon leaves 0.375 of the picture as water
constexpr int kBand = 7;      // rows of the band above the horizon

// Stripes 16 rows apart in red; green marks the column.
int StripeRed(std::uint32_t y) { return static_cast<int>(128 + 100 * std::sin(6.2831853 * y / 16.0)); }

Picture StripedPicture() {
    return MakePicture(kWidth, kHeight, [](std::uint32_t x, std::uint32_t y) {
        return static_cast<std::uint32_t>(StripeRed(y)) << 16 | (x * 255 / kWidth) << 8 | 0x30;
    });
}

// The same picture on the plain picture layer.
Frame PlainFrame() {
    const std::vector<Frame> frames = PlayFrames(LayerSceneBytes(std::make_shared<PictureLayer>(), StripedPicture()),
                                                 kWidth, kHeight, 30.0, {1});
    return frames.empty() ? Frame{} : frames.front();
}

// Rows from..to-1 of the two frames are the same.
void ExpectSameRows(const Frame& frame, const Frame& plain, int from, int to) {
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(frame.Channel(x, y, c), plain.Channel(x, y, c)) << x << ", " << y;
        }
    }
}

std::vector<Frame> PlayLake(const std::vector<int>& frames) {
    auto lake = std::make_shared<LakeLayer>();
    const Guid bumpId = lake->bumpMapId;
    // Ripples: a displacement that turns with the position, up to 48 / 127 of the matrix.
    FileData bump = BumpMapFile(32, 32, [](std::uint32_t x, std::uint32_t y) {
        const double angle = 6.2831853 * (x + 2 * y) / 32.0;
        return std::pair{static_cast<std::int8_t>(48 * std::cos(angle)), static_cast<std::int8_t>(48 * std::sin(angle))};
    });
    return PlayFrames(LayerSceneBytes(lake, StripedPicture(), {{bumpId, std::move(bump)}}), kWidth, kHeight, 30.0,
                      frames);
}

double RowMean(const Frame& frame, int y, int channel) {
    double sum = 0.0;
    for (int x = 0; x < static_cast<int>(frame.width); ++x) sum += frame.Channel(x, y, channel);
    return sum / frame.width;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double meanA = 0, meanB = 0;
    for (std::size_t i = 0; i < a.size(); ++i) meanA += a[i], meanB += b[i];
    meanA /= a.size(), meanB /= b.size();
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
    }
    return ab / std::sqrt(aa * bb);
}

TEST(LakeRender, WaterMirrorsTheStripAboveTheHorizonAndShimmersWhileTheSkyStays) {
    const std::vector<Frame> frames = PlayLake({2, 12});
    ASSERT_EQ(frames.size(), 2u);
    const Frame& frame = frames[0];

    // The sky above the band is the picture as the plain layer shows it.
    const Frame plain = PlainFrame();
    ASSERT_EQ(plain.rgba.size(), frame.rgba.size());
    ExpectSameRows(frame, plain, 0, kHorizon - kBand - 1);

    // Row horizon + k of the water shows row horizon - 1 - k of the picture.
    std::vector<double> water, mirrored;
    for (int k = 2; k < static_cast<int>(kHeight) - kHorizon - 1; ++k) {
        water.push_back(RowMean(frame, kHorizon + k, 0));
        mirrored.push_back(RowMean(plain, kHorizon - 1 - k, 0));
    }
    EXPECT_GT(Correlation(water, mirrored), 0.9);

    // Ten frames later the water has moved and the sky has not.
    const Frame& later = frames[1];
    double waterChange = 0.0, skyChange = 0.0;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            const double change = std::abs(later.Channel(x, y, 0) - frame.Channel(x, y, 0));
            (y >= kHorizon ? waterChange : skyChange) += change;
        }
    }
    EXPECT_EQ(skyChange, 0.0);
    EXPECT_GT(waterChange / (kWidth * (kHeight - kHorizon)), 2.0);
}

TEST(LakeRender, HorizonAtOneHundredDrawsThePlainPicture) {
    auto lake = std::make_shared<LakeLayer>();
    lake->horizon.SetValue(100);
    const std::vector<Frame> frames = PlayFrames(LayerSceneBytes(lake, StripedPicture()), kWidth, kHeight, 30.0, {2});
    ASSERT_EQ(frames.size(), 1u);
    const Frame plain = PlainFrame();
    ASSERT_EQ(plain.rgba.size(), frames[0].rgba.size());
    ExpectSameRows(frames[0], plain, 0, kHeight);
}

}  // namespace
