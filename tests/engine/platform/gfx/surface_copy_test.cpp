// Texel decoding and encoding, and resampled copies between surfaces.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/surface_copy.h"

namespace {

using namespace platform::gfx;

TEST(GfxPixelFormat, TexelsReadAsATextureStageSeesThem) {
    struct Case {
        Format format;
        std::vector<std::uint8_t> bytes;
        Texel expected;
    };
    const Case cases[] = {
        {Format::A8R8G8B8, {0x00, 0x33, 0xFF, 0x80}, {1.0f, 0.2f, 0.0f, 128 / 255.0f}},
        {Format::X8R8G8B8, {0x00, 0x33, 0xFF, 0x00}, {1.0f, 0.2f, 0.0f, 1.0f}},
        {Format::A8, {0x33}, {0.0f, 0.0f, 0.0f, 0.2f}},
        {Format::L8, {0x33}, {0.2f, 0.2f, 0.2f, 1.0f}},
        {Format::V8U8, {0x7F, 0x81}, {1.0f, -1.0f, 1.0f, 1.0f}},
        {Format::V8U8, {0x80, 0x40}, {-1.0f, 64 / 127.0f, 1.0f, 1.0f}},
        {Format::V16U16, {0xFF, 0x7F, 0x01, 0x80}, {1.0f, -1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const Texel texel = DecodeTexel(c.format, c.bytes.data());
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(texel[i], c.expected[i], 1e-6) << static_cast<int>(c.format) << " channel " << i;
    }
}

TEST(GfxPixelFormat, EncodingRoundsAndClamps) {
    std::uint8_t bytes[4] = {};
    EncodeTexel(Format::V8U8, {-2.0f, 0.5f, 0.0f, 0.0f}, bytes);
    EXPECT_EQ(static_cast<std::int8_t>(bytes[0]), -127);
    EXPECT_EQ(static_cast<std::int8_t>(bytes[1]), 64);
    EncodeTexel(Format::X8R8G8B8, {0.5f, 1.5f, -1.0f, 0.0f}, bytes);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 128);
    EXPECT_EQ(bytes[3], 255) << "the unused byte of X8R8G8B8 is written opaque";
}

// One-row red ramps in A8R8G8B8, bytes B, G, R, A.
std::vector<std::uint8_t> RedRow(const std::vector<std::uint8_t>& reds) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint8_t red : reds) bytes.insert(bytes.end(), {0, 0, red, 255});
    return bytes;
}

std::vector<int> Reds(const std::vector<std::uint8_t>& bytes) {
    std::vector<int> reds;
    for (std::size_t i = 2; i < bytes.size(); i += 4) reds.push_back(bytes[i]);
    return reds;
}

TEST(GfxSurfaceCopy, ResamplesRows) {
    struct Case {
        std::vector<std::uint8_t> source;
        std::uint32_t width;
        CopyFilter filter;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0, 100, 200, 50}, 2, CopyFilter::Linear, {50, 125}},        // reduced: pairs averaged
        {{0, 100, 200, 50}, 2, CopyFilter::Point, {100, 50}},
        {{0, 255}, 4, CopyFilter::Linear, {0, 64, 191, 255}},         // enlarged: interpolated
        {{0, 255}, 4, CopyFilter::Point, {0, 0, 255, 255}},
        {{10, 20, 30}, 3, CopyFilter::Linear, {10, 20, 30}},          // same size: unchanged
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> source = RedRow(c.source);
        std::vector<std::uint8_t> destination(c.width * 4);
        const auto sourceWidth = static_cast<std::uint32_t>(c.source.size());
        ASSERT_TRUE(CopyPixels({source.data(), sourceWidth, 1, sourceWidth * 4, Format::A8R8G8B8},
                               {destination.data(), c.width, 1, c.width * 4, Format::A8R8G8B8}, c.filter));
        EXPECT_EQ(Reds(destination), c.expected);
    }
}

TEST(GfxSurfaceCopy, ConvertsFormatsAndHonoursPitch) {
    // 2 x 2 luminance source with a padded pitch of 3 bytes.
    const std::uint8_t source[] = {10, 20, 0xEE, 30, 40, 0xEE};
    std::uint8_t destination[16] = {};
    ASSERT_TRUE(CopyPixels({source, 2, 2, 3, Format::L8}, {destination, 2, 2, 8, Format::X8R8G8B8}, CopyFilter::Point));
    EXPECT_EQ(destination[8 + 4], 40);
    EXPECT_EQ(destination[8 + 4 + 2], 40);
    EXPECT_EQ(destination[8 + 4 + 3], 255);
}

TEST(GfxSurfaceCopy, RefusesEmptyOrFormatlessSurfaces) {
    std::uint8_t bytes[4] = {};
    EXPECT_FALSE(CopyPixels({bytes, 0, 1, 4, Format::A8R8G8B8}, {bytes, 1, 1, 4, Format::A8R8G8B8}, CopyFilter::Point));
    EXPECT_FALSE(CopyPixels({bytes, 1, 1, 4, Format::D24S8}, {bytes, 1, 1, 4, Format::A8R8G8B8}, CopyFilter::Point));
    EXPECT_FALSE(CopyPixels({nullptr, 1, 1, 4, Format::A8R8G8B8}, {bytes, 1, 1, 4, Format::A8R8G8B8}, CopyFilter::Point));
}

}  // namespace
