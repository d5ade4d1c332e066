// Our DDS reader against files whose pixel values are known: uncompressed layouts written by our
// writer or by hand, and DXT blocks written out byte by byte.

#include "platform/image/dds_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/image/dds_writer.h"
#include "platform/image/image_decoder.h"
#include "engine/platform/image/image_fixtures.h"

namespace {

using namespace platform::image;
using image_test::DdsFile;
using image_test::DdsHeaderFor;
using image_test::FourCCFormat;
using image_test::PixelAt;
using image_test::Rgba;

// Uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros need a function returning
// void. A failed decode is therefore recorded and the test goes on with whatever the image holds,
// which is why several tests assert the pixel count before they look at pixels.
DecodedImage MustDecode(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(DecodeImage(bytes, image, error)) << error;
    return image;
}

// The channels are bytes, which promote to int before the subtraction, so the difference can be
// negative and needs abs. A tolerance of 0 demands an exact match. The int casts in the message
// make the stream print numbers instead of characters.
void ExpectNear(const Rgba& actual, const Rgba& expected, int tolerance, const std::string& where) {
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_LE(std::abs(actual[c] - expected[c]), tolerance)
            << where << " channel " << c << ": got " << int(actual[c]) << ", expected " << int(expected[c]);
    }
}

// ---- Uncompressed layouts ----

TEST(ImageDdsUncompressed, OurWriterRoundTripsEachFormat) {
    // Six pixels in R, G, B, A order. One has alpha 0 but colour 9, 8, 7, so a decoder that
    // cleared or scaled colour by alpha would fail here. A round trip cannot notice a channel swap
    // made the same way in both directions; the hand-written bytes of the mask cases below pin the
    // stored order.
    const std::vector<std::uint8_t> rgba{1, 2, 3, 4, 250, 128, 0,   255, 9,  8,  7,  0,
                                         0, 0, 0, 0, 255, 255, 255, 255, 60, 70, 80, 90};
    const DecodedImage argb = MustDecode(EncodeDds(3, 2, DdsWriteFormat::A8R8G8B8, rgba));
    EXPECT_EQ(argb.format, ImageFormat::Rgba8);
    EXPECT_EQ(argb.width, 3u);
    EXPECT_EQ(argb.height, 2u);
    EXPECT_EQ(argb.pixels, rgba);

    const std::vector<std::uint8_t> luminance{0, 64, 200, 255};
    const DecodedImage l8 = MustDecode(EncodeDds(2, 2, DdsWriteFormat::L8, luminance));
    // Luminance is copied to the three colour channels with opaque alpha, so 64 becomes 64, 64,
    // 64, 255. The same byte read as A8 goes to alpha over black: 0, 0, 0, 64.
    EXPECT_EQ(l8.pixels,
              (std::vector<std::uint8_t>{0, 0, 0, 255, 64, 64, 64, 255, 200, 200, 200, 255, 255, 255, 255, 255}));

    const DecodedImage a8 = MustDecode(EncodeDds(2, 2, DdsWriteFormat::A8, luminance));
    EXPECT_EQ(a8.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0, 200, 0, 0, 0, 255}));
}

TEST(ImageDdsUncompressed, V8U8KeepsSignedUThenV) {
    // U, V pairs: (-128, 127), (1, -1), (0, 0), (-2, 100).
    const std::vector<std::uint8_t> uv{0x80, 0x7F, 0x01, 0xFF, 0x00, 0x00, 0xFE, 0x64};
    // Signed pictures stay at two bytes a pixel, so the output must equal the input byte for byte.
    // PixelAt cannot be used here, since it steps four bytes a pixel.
    const DecodedImage image = MustDecode(EncodeDds(2, 2, DdsWriteFormat::V8U8, uv));
    EXPECT_EQ(image.format, ImageFormat::SignedRg8);
    EXPECT_EQ(image.pixels, uv);
    // The bytes are stored unsigned and get their sign from the cast: 0x80 is U of the first
    // pixel, -128, and 0xFF at index 3 is V of the second, -1.
    EXPECT_EQ(static_cast<std::int8_t>(image.pixels[0]), -128);
    EXPECT_EQ(static_cast<std::int8_t>(image.pixels[3]), -1);
}

// One stored layout with its expected result. The data is in file byte order, while first and
// second are the decoded R, G, B, A values at x = 0 and x = 1.
struct MaskedCase {
    const char* name;
    DdsPixelFormat pixelFormat;
    std::vector<std::uint8_t> data;  // two pixels, one row
    Rgba first;
    Rgba second;
};

// Fills DdsPixelFormat by position, so it depends on the member order of that struct. The FourCC
// stays 0, which leaves the flags, bit count and masks to describe the layout.
DdsPixelFormat Masks(std::uint32_t flags, std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                     std::uint32_t a) {
    return {flags, 0, bits, r, g, b, a};
}

constexpr std::uint32_t kRgb = dds::kPixelRgb;
constexpr std::uint32_t kRgba = dds::kPixelRgb | dds::kPixelAlphaPixels;

TEST(ImageDdsUncompressed, LegacyPixelFormatsFromMasksAndFormatCodes) {
    // Masks apply to the pixel read as a little-endian number. In A4R4G4B4 the bytes 0x21, 0x43
    // make 0x4321: alpha 4, red 3, green 2, blue 1, and times 17 that is 51, 34, 17, 68. In R5G6B5
    // the bytes 0xEF, 0x7B make 0x7BEF: red 15 of 31, green 31 of 63, blue 15 of 31, which scale
    // to 123, 125, 123.
    const MaskedCase cases[] = {
        {"A8R8G8B8",
         Masks(kRgba, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
         {1, 2, 3, 4, 5, 6, 7, 8},
         {3, 2, 1, 4},
         {7, 6, 5, 8}},
        // The alpha mask without the alpha flag means the fourth byte is unused.
        {"X8R8G8B8",
         Masks(kRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
         {1, 2, 3, 0, 5, 6, 7, 0x12},
         {3, 2, 1, 255},
         {7, 6, 5, 255}},
        {"A8B8G8R8",
         Masks(kRgba, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
         {1, 2, 3, 4, 5, 6, 7, 8},
         {1, 2, 3, 4},
         {5, 6, 7, 8}},
        {"R8G8B8", Masks(kRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), {1, 2, 3, 4, 5, 6}, {3, 2, 1, 255}, {6, 5, 4, 255}},
        {"R5G6B5",
         Masks(kRgb, 16, 0xF800, 0x07E0, 0x001F, 0),
         {0x00, 0xF8, 0xEF, 0x7B},
         {255, 0, 0, 255},
         {123, 125, 123, 255}},
        {"A1R5G5B5",
         Masks(kRgba, 16, 0x7C00, 0x03E0, 0x001F, 0x8000),
         {0x1F, 0x80, 0xE0, 0x03},
         {0, 0, 255, 255},
         {0, 255, 0, 0}},
        {"A4R4G4B4",
         Masks(kRgba, 16, 0x0F00, 0x00F0, 0x000F, 0xF000),
         {0x21, 0x43, 0xF0, 0x0F},
         {51, 34, 17, 68},
         {255, 255, 0, 0}},
        {"A8L8",
         Masks(dds::kPixelLuminance | dds::kPixelAlphaPixels, 16, 0xFF, 0, 0, 0xFF00),
         {10, 20, 30, 40},
         {10, 10, 10, 20},
         {30, 30, 30, 40}},
        {"code 21 (A8R8G8B8)", FourCCFormat(21), {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4}, {7, 6, 5, 8}},
        {"code 22 (X8R8G8B8)", FourCCFormat(22), {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 255}, {7, 6, 5, 255}},
        {"code 50 (L8)", FourCCFormat(50), {7, 250}, {7, 7, 7, 255}, {250, 250, 250, 255}},
        {"code 28 (A8)", FourCCFormat(28), {7, 250}, {0, 0, 0, 7}, {0, 0, 0, 250}},
    };
    for (const MaskedCase& test : cases) {
        SCOPED_TRACE(test.name);
        const DecodedImage image = MustDecode(DdsFile(DdsHeaderFor(2, 1, test.pixelFormat), test.data));
        ASSERT_EQ(image.pixels.size(), 8u);
        // The tolerance of 1 leaves room for either way of rounding when a 4, 5 or 6 bit channel
        // is widened to 8 bits.
        ExpectNear(PixelAt(image, 0, 0), test.first, 1, "first pixel");
        ExpectNear(PixelAt(image, 1, 0), test.second, 1, "second pixel");
    }
}

// The same four bytes are read under three format numbers: 28 keeps their order, 87 swaps the
// first and third, and 88 swaps them too but replaces the fourth with 255.
TEST(ImageDdsUncompressed, Dx10HeaderFormats) {
    struct Case {
        std::uint32_t dxgiFormat;
        Rgba expected;
    };
    // One pixel stored as the bytes 10, 20, 30, 40.
    const Case cases[] = {{28, {10, 20, 30, 40}}, {87, {30, 20, 10, 40}}, {88, {30, 20, 10, 255}}};
    const std::vector<std::uint8_t> pixel{10, 20, 30, 40};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.dxgiFormat);
        // The FourCC here says just that an extended header follows; the layout itself is named by
        // dxgiFormat. The FourCC and hasDx10 have to be set together for the header to be
        // consistent.
        DdsHeader header = DdsHeaderFor(1, 1, FourCCFormat(dds::kFourCCDx10));
        header.hasDx10 = true;
        header.dxgiFormat = test.dxgiFormat;
        header.resourceDimension = 3;
        header.arraySize = 1;
        EXPECT_EQ(PixelAt(MustDecode(DdsFile(header, pixel)), 0, 0), test.expected);
    }
}

// ---- What lies around the top level ----

TEST(ImageDdsSurface, DecodesOnlyTheTopLevelOfAShortMipChain) {
    // 2x2 level 0 of L8 value 10, level 1 (1x1) of value 99, and a missing third level.
    DdsHeader header = DdsHeaderFor(2, 2, FourCCFormat(50));
    header.flags |= dds::kFlagMipMapCount;
    header.mipMapCount = 3;
    header.caps |= dds::kCapsMipMap | dds::kCapsComplex;
    // Four bytes for level 0 and one for level 1, although the header announces three levels. The
    // decoder must neither refuse the file for the absent bytes nor add the 99 to its output,
    // which stays at 2 * 2 * 4 = 16 bytes.
    const std::vector<std::uint8_t> data{10, 10, 10, 10, 99};
    const DecodedImage image = MustDecode(DdsFile(header, data));
    ASSERT_EQ(image.pixels.size(), 16u);
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(image, x, y), (Rgba{10, 10, 10, 255}));
    }
}

TEST(ImageDdsSurface, DecodesTheFirstFaceOfACubeMap) {
    DdsHeader header = DdsHeaderFor(1, 1, FourCCFormat(50));
    header.caps |= dds::kCapsComplex;
    header.caps2 = dds::kCaps2CubeMap | dds::kCaps2AllCubeFaces;
    // One byte per face, since each face is a single L8 pixel. The faces differ, so reading
    // another one would give 22 or more instead of 11.
    const std::vector<std::uint8_t> faces{11, 22, 33, 44, 55, 66};
    EXPECT_EQ(PixelAt(MustDecode(DdsFile(header, faces)), 0, 0), (Rgba{11, 11, 11, 255}));
}

// A row is 3 pixels of 3 bytes, 9 in total, and 12 once rounded up to a multiple of four. A
// declared pitch of 12 must move the second row to offset 12; the other pitches here must leave it
// at offset 9. Following 1000 would run past the data, and following 4 would start the second row
// inside the first.
TEST(ImageDdsSurface, HonoursARowPitchPaddedToFourBytesOnly) {
    // 3x2 R8G8B8: 9 bytes of pixels a row.
    const DdsPixelFormat rgb = Masks(kRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    const std::vector<std::uint8_t> row0{3, 2, 1, 6, 5, 4, 9, 8, 7};
    const std::vector<std::uint8_t> row1{30, 20, 10, 60, 50, 40, 90, 80, 70};
    struct Case {
        const char* name;
        std::uint32_t declaredPitch;
        std::size_t padding;  // bytes actually between the rows
    };
    const Case cases[] = {
        {"padded", 12, 3}, {"tight", 9, 0}, {"absurd pitch ignored", 1000, 0}, {"short pitch ignored", 4, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DdsHeader header = DdsHeaderFor(3, 2, rgb);
        header.flags |= dds::kFlagPitch;
        header.pitchOrLinearSize = test.declaredPitch;
        std::vector<std::uint8_t> data = row0;
        // The filler value 0xEE occurs in neither row, so a decoder that read padding as pixels
        // would show 238. Nothing is added after the last row: the padded file holds 9 + 3 + 9 =
        // 21 bytes, not 24, and must still decode.
        data.insert(data.end(), test.padding, 0xEE);
        data.insert(data.end(), row1.begin(), row1.end());
        const DecodedImage image = MustDecode(DdsFile(header, data));
        ASSERT_EQ(image.pixels.size(), 24u);
        // The last pixel of row 0 and both ends of row 1 are checked, because a wrong row start
        // shifts the whole second row. The stored order is blue, green, red, so the bytes 9, 8, 7
        // come out as 7, 8, 9.
        EXPECT_EQ(PixelAt(image, 2, 0), (Rgba{7, 8, 9, 255}));
        EXPECT_EQ(PixelAt(image, 0, 1), (Rgba{10, 20, 30, 255}));
        EXPECT_EQ(PixelAt(image, 2, 1), (Rgba{70, 80, 90, 255}));
    }
}

// ---- DXT blocks ----

constexpr std::uint32_t kDxt1 = MakeFourCC('D', 'X', 'T', '1');
constexpr std::uint32_t kDxt3 = MakeFourCC('D', 'X', 'T', '3');
constexpr std::uint32_t kDxt5 = MakeFourCC('D', 'X', 'T', '5');

// Colour indices of the blocks below: each row a different order of 0..3.
// Row bytes 0xE4, 0x1B, 0x4E, 0xB1 hold the indices (lowest bits first) 0123, 3210, 2301, 1032.
constexpr int kIndexRows[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 3, 0, 1}, {1, 0, 3, 2}};

// Looks up the palette entry each texel should have through kIndexRows; texel (1, 2), for example,
// has index 3. The rows are ordered so that a mirrored or upside-down block does not match. A
// failed ASSERT leaves this helper but not the calling test.
void ExpectPalette(const DecodedImage& image, const Rgba (&palette)[4], int tolerance) {
    ASSERT_EQ(image.width, 4u);
    ASSERT_EQ(image.height, 4u);
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            ExpectNear(PixelAt(image, x, y), palette[kIndexRows[y][x]], tolerance,
                       "texel " + std::to_string(x) + "," + std::to_string(y));
        }
    }
}

TEST(ImageDdsDxt, Dxt1FourColourMode) {
    // colour0 pure red (0xF800) greater than colour1 pure blue (0x001F).
    const std::vector<std::uint8_t> block{0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0xB1};
    // Entries 2 and 3 lie a third and two thirds of the way from colour0 to colour1: red is 2 *
    // 255 / 3 = 170, then 255 / 3 = 85. The thirds come out whole, so the test can ask for
    // tolerance 0.
    const Rgba palette[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
    ExpectPalette(MustDecode(DdsFile(DdsHeaderFor(4, 4, FourCCFormat(kDxt1)), block)), palette, 0);
}

TEST(ImageDdsDxt, Dxt1OneBitAlphaMode) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        Rgba palette[4];
    };
    // The first block holds the endpoints of the four-colour test in swapped order; that order
    // alone changes the mode. The midpoint of 0 and 255 is 127.5, so with tolerance 1 both 127 and
    // 128 pass. With equal white endpoints, index 3 is the entry that reveals the mode.
    const Case cases[] = {
        // colour0 blue below colour1 red: index 2 is the midpoint, index 3 transparent black.
        {"colour0 < colour1",
         {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x1B, 0x4E, 0xB1},
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}}},
        // Equal endpoints select the same mode.
        {"colour0 == colour1",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xE4, 0x1B, 0x4E, 0xB1},
         {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ExpectPalette(MustDecode(DdsFile(DdsHeaderFor(4, 4, FourCCFormat(kDxt1)), test.block)), test.palette, 1);
    }
}

TEST(ImageDdsDxt, Dxt3ExplicitAlphaOverAFourColourBlock) {
    // Alpha nibbles 15, 14, ..., 0 in texel order; the colour block has colour0 < colour1, which
    // a DXT3 block must still read in four-colour mode (index 3 opaque, not transparent black).
    const std::vector<std::uint8_t> block{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,
                                          0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    const DecodedImage image = MustDecode(DdsFile(DdsHeaderFor(4, 4, FourCCFormat(kDxt3)), block));
    ASSERT_EQ(image.pixels.size(), 64u);
    for (std::uint32_t texel = 0; texel < 16; ++texel) {
        // The low nibble comes first: byte 0xEF gives texel 0 alpha 15 and texel 1 alpha 14,
        // widened by 17 to 255 and 238. The colour indices are all 3, one third colour0 (blue) and
        // two thirds colour1 (red), hence 170, 0, 85.
        const Rgba expected{170, 0, 85, static_cast<std::uint8_t>((15 - texel) * 17)};
        ExpectNear(PixelAt(image, texel % 4, texel / 4), expected, 1, "texel " + std::to_string(texel));
    }
}

TEST(ImageDdsDxt, Dxt5AlphaInterpolationInBothModes) {
    struct Case {
        const char* name;
        std::uint8_t alpha0;
        std::uint8_t alpha1;
        std::uint8_t palette[8];
    };
    // The endpoints are chosen so the steps divide evenly. With 240 and 30, index 2 is (6 * 240 +
    // 30) / 7 = 210 and the steps are 30. With 40 and 240, index 2 is (4 * 40 + 240) / 5 = 80 and
    // the steps are 40, with indices 6 and 7 fixed at 0 and 255.
    const Case cases[] = {
        {"alpha0 > alpha1: six interpolated steps", 240, 30, {240, 30, 210, 180, 150, 120, 90, 60}},
        {"alpha0 < alpha1: four steps, then 0 and 255", 40, 240, {40, 240, 80, 120, 160, 200, 0, 255}},
        {"alpha0 == alpha1: the same mode", 100, 100, {100, 100, 100, 100, 100, 100, 0, 255}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Alpha indices 0..7 then 0..7 again (three bytes 0x88 0xC6 0xFA hold 0,1,...,7); a colour
        // block with colour0 < colour1 and every index 3, read in four-colour mode.
        const std::vector<std::uint8_t> block{test.alpha0, test.alpha1, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA,
                                              0x1F,        0x00,        0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
        const DecodedImage image = MustDecode(DdsFile(DdsHeaderFor(4, 4, FourCCFormat(kDxt5)), block));
        ASSERT_EQ(image.pixels.size(), 64u);
        for (std::uint32_t texel = 0; texel < 16; ++texel) {
            // Three bytes hold eight 3-bit indices, which is two rows of texels, so the alpha
            // palette repeats after texel 7. The colour stays the same throughout and isolates the
            // alpha result.
            const Rgba expected{170, 0, 85, test.palette[texel % 8]};
            ExpectNear(PixelAt(image, texel % 4, texel / 4), expected, 1, "texel " + std::to_string(texel));
        }
    }
}

TEST(ImageDdsDxt, Dx10HeaderSelectsTheSameBlockDecoders) {
    // The block and palette of Dxt1FourColourMode, so the one difference is that dxgiFormat names
    // the compression instead of the FourCC.
    const std::vector<std::uint8_t> block{0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0xB1};
    DdsHeader header = DdsHeaderFor(4, 4, FourCCFormat(dds::kFourCCDx10));
    header.hasDx10 = true;
    header.dxgiFormat = 71;  // BC1_UNORM
    header.resourceDimension = 3;
    header.arraySize = 1;
    const Rgba palette[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
    ExpectPalette(MustDecode(DdsFile(header, block)), palette, 0);
}

// A distinct colour for every block, so a misplaced block shows.
std::uint16_t BlockColour(std::size_t blockX, std::size_t blockY) {
    // Red and green each follow one block coordinate. Block (1, 1) gets red 12, green 18, blue 3,
    // which packs to 0x6243. The fields hold up to blockX 3 (red 30 of 31) and blockY 4 (green 57
    // of 63); larger sizes in the test below need smaller factors.
    return static_cast<std::uint16_t>(((blockX * 9 + 3) << 11) | ((blockY * 13 + 5) << 5) | (blockX + blockY + 1));
}

// Widens by repeating the top bits in the low ones, so 0 stays 0 and a full field becomes 255. Red
// 12 gives 96 | 3 = 99 and green 18 gives 72 | 1 = 73. The size test compares exactly, so the
// decoder has to widen the same way.
Rgba Expand565(std::uint16_t colour) {
    const unsigned r = colour >> 11, g = (colour >> 5) & 0x3F, b = colour & 0x1F;
    return {static_cast<std::uint8_t>((r << 3) | (r >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>((b << 3) | (b >> 2)), 255};
}

TEST(ImageDdsDxt, SizesThatAreNotMultiplesOfFour) {
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {2, 3}, {5, 6}, {7, 3}, {9, 5}, {8, 8}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Partial blocks are stored whole, so the count rounds up: 5x6 takes 2 by 2 blocks, and
        // 1x1 still takes one.
        const std::size_t blocksAcross = (width + 3) / 4;
        const std::size_t blocksDown = (height + 3) / 4;
        std::vector<std::uint8_t> data;
        // Blocks go row by row, left to right. Swapping these loops would put the colours in the
        // wrong places for pictures more than one block wide and high.
        for (std::size_t by = 0; by < blocksDown; ++by) {
            for (std::size_t bx = 0; bx < blocksAcross; ++bx) {
                const auto block = image_test::SolidDxt1Block(BlockColour(bx, by));
                data.insert(data.end(), block.begin(), block.end());
            }
        }
        const DecodedImage image = MustDecode(DdsFile(DdsHeaderFor(width, height, FourCCFormat(kDxt1)), data));
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        // The output is cropped to the real size: 5x6 gives 120 bytes, although its four blocks
        // cover 8x8 texels.
        ASSERT_EQ(image.pixels.size(), std::size_t{width} * height * 4);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                ASSERT_EQ(PixelAt(image, x, y), Expand565(BlockColour(x / 4, y / 4))) << "pixel " << x << "," << y;
            }
        }
    }
}

}  // namespace
