// A picture's size from its header alone: the size decoding gives, for every format we decode,
// and a refusal, with the reason, for every header decoding refuses.

#include <gtest/gtest.h>

#include "engine/platform/image/image_fixtures.h"
#include "platform/files/byte_order.h"
#include "platform/image/dds_writer.h"
#include "platform/image/image_decoder.h"
#include "platform/image/picture_size.h"
#include "platform/image/picture_writer.h"
#include "platform/image/tga_writer.h"

namespace {

using namespace platform::image;

// Four channels of 128 per pixel, alpha included; 5 x 3 gives 60 bytes. Widening to size_t first
// keeps the product out of 32-bit arithmetic.
std::vector<std::uint8_t> Pixels(std::uint32_t width, std::uint32_t height) {
    return std::vector<std::uint8_t>(std::size_t{width} * height * 4, 128);
}

// An uncompressed 24-bit BMP, its rows bottom-up.
std::vector<std::uint8_t> Bmp(std::uint32_t width, std::uint32_t height) {
    // BMP rows are padded to a multiple of 4 bytes: 6 pixels take 18 bytes, and (18 + 3) / 4 * 4
    // gives 20.
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = stride * height;
    std::vector<std::uint8_t> bytes = {'B', 'M'};
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header. A 6 x 2
    // picture makes a file of 54 + 40 = 94 bytes.
    platform::AppendLittleEndian<std::uint32_t>(bytes, 54 + pixels);
    platform::AppendLittleEndian<std::uint32_t>(bytes, 0);
    platform::AppendLittleEndian<std::uint32_t>(bytes, 54);
    platform::AppendLittleEndian<std::uint32_t>(bytes, 40);
    platform::AppendLittleEndian<std::uint32_t>(bytes, width);
    platform::AppendLittleEndian<std::uint32_t>(bytes, height);
    platform::AppendLittleEndian<std::uint16_t>(bytes, 1);
    platform::AppendLittleEndian<std::uint16_t>(bytes, 24);
    // These 24 bytes complete the 40-byte info header; the first zero among them is the
    // compression field, meaning uncompressed.
    for (int i = 0; i < 6; ++i) platform::AppendLittleEndian<std::uint32_t>(bytes, 0);
    bytes.resize(bytes.size() + pixels, 0x40);
    return bytes;
}

TEST(PictureSize, HeaderGivesTheDecodedSizeInEveryFormat) {
    // No picture is square, so swapped sides would show. 17 x 9 is no multiple of the 8-pixel JPEG
    // block either, so a size rounded up to whole blocks would show too.
    const std::pair<const char*, std::vector<std::uint8_t>> pictures[] = {
        {"PNG", EncodePng(5, 3, Pixels(5, 3))},
        {"JPEG", EncodeJpeg(17, 9, Pixels(17, 9), 75)},
        {"BMP", Bmp(6, 2)},
        {"TGA", EncodeTga(11, 4, Pixels(11, 4))},
        {"DDS", EncodeDds(8, 4, DdsWriteFormat::A8R8G8B8, Pixels(8, 4))},
    };
    for (const auto& [format, bytes] : pictures) {
        SCOPED_TRACE(format);
        DecodedImage decoded;
        std::string error;
        // The decoder's result is the reference, so the expected sizes are not written out a
        // second time.
        ASSERT_TRUE(DecodeImage(bytes, decoded, error)) << error;
        const auto size = ReadPictureSize(bytes, error);
        ASSERT_TRUE(size) << error;
        EXPECT_EQ(size->width, decoded.width);
        EXPECT_EQ(size->height, decoded.height);
    }
}

TEST(PictureSize, HeadersThatDoNotDecodeAreRefusedWithTheirReason) {
    auto png = EncodePng(5, 3, Pixels(5, 3));
    auto hugePng = png;
    // A PNG has 8 signature bytes, then the chunk's length and type, so the big-endian width is at
    // bytes 16 to 19 and the height at 20 to 23.
    hugePng[16] = 0x7F;  // width 0x7F000005
    auto zeroPng = png;
    std::fill(zeroPng.begin() + 20, zeroPng.begin() + 24, 0);
    // Start of image, an empty scan header, end of image: the markers are well formed, but none of
    // them carries a size.
    const std::vector<std::uint8_t> scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xD9};
    auto jpeg = EncodeJpeg(17, 9, Pixels(17, 9), 75);
    jpeg.resize(30);  // inside the segments before the frame header
    const auto bmp = Bmp(6, 2);
    // Each reason is a part of the expected message. The PNG cut at 20 bytes keeps its width but
    // loses its height; the BMP cut at 20 ends inside its width, which starts at byte 18. The TGA
    // and DDS headers are complete but have width 0.
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{}, "empty"},
        {std::vector<std::uint8_t>(png.begin(), png.begin() + 20), "PNG: header is truncated"},
        {hugePng, "PNG: "},
        {zeroPng, "PNG: "},
        {scanFirst, "JPEG: no frame header"},
        {jpeg, "JPEG: "},
        {std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 20), "BMP: header is truncated"},
        {{'h', 'e', 'l', 'l', 'o'}, "unrecognised picture format"},
        {image_test::TgaHeader(2, 0, 4, 32, 0), "TGA: "},
        {EncodeDdsHeader(image_test::DdsHeaderFor(0, 4, image_test::FourCCFormat(MakeFourCC('D', 'X', 'T', '1')))), "DDS"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        // Fresh for each case, so a message left by an earlier one cannot match.
        std::string error;
        EXPECT_FALSE(ReadPictureSize(bytes, error));
        // Checked before decoding, which is given the same error string.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        DecodedImage decoded;
        EXPECT_FALSE(DecodeImage(bytes, decoded, error)) << "decoding refuses it too";
    }
}

}  // namespace
