// PNG, BMP, JPEG and TGA files, written by our writers or by stb_image_write, decoded to the
// pixels that went in, in top-down rows.

#include <gtest/gtest.h>

#include <cstdlib>

#include <stb/stb_image_write.h>

#include "platform/image/image_decoder.h"
#include "engine/platform/image/image_fixtures.h"
#include "platform/image/picture_writer.h"
#include "platform/image/tga_writer.h"

namespace {

using namespace platform::image;
using image_test::PixelAt;
using image_test::Rgba;

// 3x2 pixels, every channel different, partly transparent.
const std::vector<std::uint8_t> kRgba3x2{255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                                         10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};

DecodedImage MustDecode(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(DecodeImage(bytes, image, error)) << error;
    return image;
}

void AppendTo(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

TEST(ImageStbFormats, PngFromOurWriterDecodesExactly) {
    const DecodedImage image = MustDecode(EncodePng(3, 2, kRgba3x2));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.format, ImageFormat::Rgba8);
    EXPECT_EQ(image.pixels, kRgba3x2);
}

TEST(ImageStbFormats, BmpDecodesTopDownAndOpaque) {
    // stb writes a bottom-up 24-bit BMP; three channels in, alpha comes out opaque.
    const std::vector<std::uint8_t> rgb{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    std::vector<std::uint8_t> bmp;
    ASSERT_TRUE(stbi_write_bmp_to_func(AppendTo, &bmp, 3, 2, 3, rgb.data()));
    const DecodedImage image = MustDecode(bmp);
    ASSERT_EQ(image.pixels.size(), 24u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(image, 0, 1), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(image, 2, 1), (Rgba{70, 80, 90, 255}));
}

TEST(ImageStbFormats, JpegFromOurWriterDecodesCloseToTheOriginal) {
    // Top half red, bottom half blue, on 8x8 block boundaries so the edge does not ring.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(y < 8 ? 250 : 0), 0, std::uint8_t(y < 8 ? 0 : 250), 255});
    }
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(16, 16, rgba, 100);
    ASSERT_FALSE(jpeg.empty());
    const DecodedImage image = MustDecode(jpeg);
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 16u);
    for (const auto& [x, y, expected] :
         {std::tuple{3u, 2u, Rgba{250, 0, 0, 255}}, std::tuple{12u, 13u, Rgba{0, 0, 250, 255}}}) {
        const Rgba actual = PixelAt(image, x, y);
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(actual[c] - expected[c]), 8) << x << "," << y << " channel " << c;
    }
}

TEST(ImageStbFormats, TgaFromOurWriterInBothRowOrders) {
    std::vector<std::uint8_t> tga = EncodeTga(3, 2, kRgba3x2);
    EXPECT_EQ(MustDecode(tga).pixels, kRgba3x2);

    // Without the top-left origin flag the same bytes are the rows bottom-up.
    tga[17] &= static_cast<std::uint8_t>(~0x20);
    const DecodedImage flipped = MustDecode(tga);
    ASSERT_EQ(flipped.pixels.size(), kRgba3x2.size());
    EXPECT_TRUE(std::equal(flipped.pixels.begin(), flipped.pixels.begin() + 12, kRgba3x2.begin() + 12));
    EXPECT_TRUE(std::equal(flipped.pixels.begin() + 12, flipped.pixels.end(), kRgba3x2.begin()));
}

TEST(ImageStbFormats, RunLengthTga) {
    // 5x1, 24-bit: a run of three blue-green-red (1,2,3) pixels, then two raw pixels.
    std::vector<std::uint8_t> tga = image_test::TgaHeader(10, 5, 1, 24, 0x20);
    tga.insert(tga.end(), {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    const DecodedImage image = MustDecode(tga);
    ASSERT_EQ(image.pixels.size(), 20u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgba{3, 2, 1, 255}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Rgba{3, 2, 1, 255}));
    EXPECT_EQ(PixelAt(image, 3, 0), (Rgba{6, 5, 4, 255}));
    EXPECT_EQ(PixelAt(image, 4, 0), (Rgba{9, 8, 7, 255}));
}

TEST(ImageStbFormats, ColourMappedTga) {
    // 3x1 with a two-entry 24-bit palette after a 2-byte identifier.
    std::vector<std::uint8_t> tga = image_test::TgaHeader(1, 3, 1, 8, 0x20);
    tga[0] = 2;   // identifier length
    tga[1] = 1;   // colour map present
    tga[5] = 2;   // palette length
    tga[7] = 24;  // palette entry bits
    tga.insert(tga.end(), {'i', 'd', 1, 2, 3, 4, 5, 6, 1, 0, 1});
    const DecodedImage image = MustDecode(tga);
    ASSERT_EQ(image.pixels.size(), 12u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgba{6, 5, 4, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Rgba{3, 2, 1, 255}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Rgba{6, 5, 4, 255}));
}

}  // namespace
