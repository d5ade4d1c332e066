// Damaged, truncated and hostile picture files are refused with an error and never crash, hang or
// allocate without bound. Run under the address and undefined-behaviour sanitizers too.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <stb/stb_image_write.h>

#include "platform/image/dds_writer.h"
#include "platform/image/image_decoder.h"
#include "engine/platform/image/image_fixtures.h"
#include "platform/image/image_limits.h"
#include "platform/image/picture_writer.h"
#include "platform/image/tga_writer.h"

namespace {

using namespace platform::image;
using Bytes = std::vector<std::uint8_t>;
using image_test::DdsFile;
using image_test::DdsHeaderFor;
using image_test::FourCCFormat;

constexpr std::uint32_t kDxt1 = MakeFourCC('D', 'X', 'T', '1');
constexpr std::uint32_t kDxt5 = MakeFourCC('D', 'X', 'T', '5');

Bytes Rgba(std::size_t pixels) {
    Bytes bytes(pixels * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

Bytes ValidArgbDds() {
    return EncodeDds(3, 2, DdsWriteFormat::A8R8G8B8, Rgba(6));
}

Bytes ValidDxt5Dds() {
    return DdsFile(DdsHeaderFor(5, 5, FourCCFormat(kDxt5)), Bytes(4 * 16, 0x5A));
}

Bytes ValidPng() {
    return EncodePng(4, 3, Rgba(12));
}

Bytes ValidBmp() {
    // Four 24-bit pixels make a 12-byte row: no padding, so every byte belongs to the picture.
    Bytes bmp;
    const Bytes rgb(4 * 2 * 3, 0x33);
    stbi_write_bmp_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &bmp, 4, 2, 3, rgb.data());
    return bmp;
}

Bytes ValidTga() {
    return EncodeTga(3, 2, Rgba(6));
}

Bytes ValidRleTga() {
    Bytes tga = image_test::TgaHeader(10, 5, 1, 24, 0x20);
    tga.insert(tga.end(), {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    return tga;
}

Bytes WithLe32(Bytes bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

Bytes WithLe16(Bytes bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

Bytes WithBe32(Bytes bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return bytes;
}

Bytes WithByte(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

Bytes Prefix(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + size);
}

Bytes DropLast(const Bytes& bytes, std::size_t count) {
    return Prefix(bytes, bytes.size() - count);
}

Bytes MaskedDds(std::uint32_t flags, std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                std::uint32_t a) {
    return DdsFile(DdsHeaderFor(2, 2, DdsPixelFormat{flags, 0, bits, r, g, b, a}), Bytes(16, 0));
}

Bytes Dx10Dds(std::uint32_t dxgiFormat) {
    DdsHeader header = DdsHeaderFor(4, 4, FourCCFormat(dds::kFourCCDx10));
    header.hasDx10 = true;
    header.dxgiFormat = dxgiFormat;
    return DdsFile(header, Bytes(8, 0x3C));  // one BC1 block
}

Bytes HugeDds(std::uint32_t width, std::uint32_t height, const DdsPixelFormat& format) {
    return DdsFile(DdsHeaderFor(width, height, format), Bytes(64, 0));
}

// A colour-mapped TGA declaring 200 palette entries of 24 bits, of which only 10 are present.
Bytes TgaWithShortPalette() {
    Bytes tga = image_test::TgaHeader(1, 2, 1, 8, 0x20);
    tga[1] = 1;
    tga = WithLe16(tga, 5, 200);
    tga[7] = 24;
    tga.insert(tga.end(), 30, 0);
    return tga;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 engine(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(engine() >> 24);
    return bytes;
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
    const char* reason;  // a phrase the error must contain
};

// Field offsets in a DDS file.
constexpr std::size_t kDdsHeaderSizeAt = 4;
constexpr std::size_t kDdsHeightAt = 12;
constexpr std::size_t kDdsWidthAt = 16;
constexpr std::size_t kDdsFourCCAt = 84;
constexpr std::uint32_t kRgbFlags = dds::kPixelRgb | dds::kPixelAlphaPixels;
// Field offsets in a BMP file with an information header, and in a TGA file.
constexpr std::size_t kBmpWidthAt = 18;
constexpr std::size_t kBmpHeightAt = 22;
constexpr std::size_t kPngFirstChunkTypeAt = 37;
constexpr std::size_t kTgaWidthAt = 12;
constexpr std::size_t kTgaHeightAt = 14;

std::vector<DamagedCase> DamagedCases() {
    const Bytes argb = ValidArgbDds();
    const Bytes png = ValidPng();
    const Bytes bmp = ValidBmp();
    const Bytes tga = ValidTga();
    const Bytes jfifWithoutFrame{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    return {
        {"empty", {}, "empty"},
        {"DDS magic only", Prefix(argb, 4), "header is truncated"},
        {"DDS header cut short", Prefix(argb, 100), "header is truncated"},
        {"DDS header size field wrong", WithLe32(argb, kDdsHeaderSizeAt, 0), "expected 124"},
        {"DDS width 0", WithLe32(argb, kDdsWidthAt, 0), "no pixels"},
        {"DDS height 0", WithLe32(argb, kDdsHeightAt, 0), "no pixels"},
        {"DDS 0x7FFFFFFF square A8R8G8B8", WithLe32(WithLe32(argb, kDdsWidthAt, 0x7FFFFFFF), kDdsHeightAt, 0x7FFFFFFF),
         "too large"},
        {"DDS 0x7FFFFFFF square DXT1", HugeDds(0x7FFFFFFF, 0x7FFFFFFF, FourCCFormat(kDxt1)), "too large"},
        {"DDS 0xFFFFFFFF wide DXT5", HugeDds(0xFFFFFFFF, 1, FourCCFormat(kDxt5)), "too large"},
        {"DDS one row over the pixel limit", HugeDds(kMaxImageSide, kMaxImageSide + 1, FourCCFormat(kDxt1)),
         "too large"},
        {"DDS at the pixel limit with no data", HugeDds(kMaxImageSide, kMaxImageSide, FourCCFormat(kDxt1)),
         "pixel data is truncated"},
        {"DDS A8R8G8B8 one byte short", DropLast(argb, 1), "pixel data is truncated"},
        {"DDS DXT5 5x5 one byte short", DropLast(ValidDxt5Dds(), 1), "pixel data is truncated"},
        {"DDS DX10 header cut short", Prefix(Dx10Dds(71), 140), "extension header is truncated"},
        {"DDS unsupported FourCC", WithLe32(ValidDxt5Dds(), kDdsFourCCAt, MakeFourCC('A', 'T', 'I', '2')), "\"ATI2\""},
        {"DDS unsupported DXGI format", Dx10Dds(98), "DXGI format 98"},
        {"DDS non-contiguous mask", MaskedDds(kRgbFlags, 32, 0x00FF00FF, 0xFF00, 0, 0), "not contiguous"},
        {"DDS mask wider than the pixel", MaskedDds(dds::kPixelRgb, 8, 0xFF00, 0, 0, 0), "does not fit"},
        {"DDS 7-bit pixels", MaskedDds(dds::kPixelRgb, 7, 0x7F, 0, 0, 0), "7-bit"},
        {"DDS 64-bit pixels", MaskedDds(dds::kPixelRgb, 64, 0xFF, 0, 0, 0), "64-bit"},
        {"DDS no channel masks", MaskedDds(dds::kPixelRgb, 32, 0, 0, 0, 0), "no channel masks"},
        {"DDS pixel format without flags", MaskedDds(0, 32, 0xFF, 0xFF00, 0xFF0000, 0), "unsupported pixel format"},
        {"DDS bump format other than V8U8", MaskedDds(dds::kPixelBumpDuDv, 16, 0x1F, 0x3E0, 0, 0), "V8U8"},
        {"PNG signature only", Prefix(png, 8), "PNG: header is truncated"},
        {"PNG cut in the middle", Prefix(png, png.size() / 2), "PNG: cannot decode"},
        {"PNG declaring 16384 square in a small file", WithBe32(WithBe32(png, 16, 16384), 20, 16384), "too short"},
        {"PNG declaring 0x7FFFFFFF square", WithBe32(WithBe32(png, 16, 0x7FFFFFFF), 20, 0x7FFFFFFF), "too large"},
        {"PNG width 0", WithBe32(png, 16, 0), "no pixels"},
        {"BMP file header only", Prefix(bmp, 14), "BMP: header is truncated"},
        {"BMP pixel rows cut short", DropLast(bmp, 13), "BMP: pixel data is truncated"},
        {"BMP height INT_MIN", WithLe32(bmp, kBmpHeightAt, 0x80000000u), "too large"},
        {"BMP width negative", WithLe32(bmp, kBmpWidthAt, 0xFFFFFFFEu), "invalid width"},
        {"JPEG start marker only", Bytes{0xFF, 0xD8, 0xFF}, "JPEG: "},
        // The first chunk after the header, of a critical type with a control byte in its name.
        {"PNG chunk of an unknown type", WithByte(png, kPngFirstChunkTypeAt, 0x01), "PNG: cannot decode the pixels: ?DAT"},
        {"JPEG header without a frame", jfifWithoutFrame, "JPEG: "},
        {"TGA pixels cut short", DropLast(tga, 1), "TGA: pixel data is truncated"},
        {"TGA run-length packets cut short", DropLast(ValidRleTga(), 1), "TGA: pixel data is truncated"},
        {"TGA width 0", WithLe16(tga, kTgaWidthAt, 0), "no pixels"},
        {"TGA 65535 square", WithLe16(WithLe16(tga, kTgaWidthAt, 0xFFFF), kTgaHeightAt, 0xFFFF), "too large"},
        {"TGA colour map on a truecolour image", WithByte(tga, 1, 1), "unrecognised"},
        {"TGA palette cut short", TgaWithShortPalette(), "TGA: pixel data is truncated"},
        {"text", Text("hello, this is not a picture"), "unrecognised"},
        {"random bytes", RandomBytes(4096, 12345), "unrecognised"},
    };
}

TEST(ImageDamagedInput, EachCaseIsRefusedWithAClearError) {
    for (const DamagedCase& test : DamagedCases()) {
        SCOPED_TRACE(test.name);
        DecodedImage image{77, 66, ImageFormat::Rgba8, {1, 2, 3}};
        std::string error;
        EXPECT_FALSE(DecodeImage(test.bytes, image, error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(test.reason), std::string::npos) << error;
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](unsigned char c) { return c < 0x20 || c > 0x7E; }))
            << error;
        // A refused picture leaves the caller's image as it was.
        EXPECT_EQ(image.width, 77u);
        EXPECT_EQ(image.pixels.size(), 3u);
    }
}

struct ValidFile {
    const char* name;
    Bytes bytes;
};

std::vector<ValidFile> ValidFiles() {
    return {{"DDS A8R8G8B8", ValidArgbDds()},
            {"DDS DXT5 5x5", ValidDxt5Dds()},
            {"DDS DXT1 via DX10", Dx10Dds(71)},
            {"DDS V8U8", EncodeDds(3, 3, DdsWriteFormat::V8U8, Bytes(18, 0x81))},
            {"PNG", ValidPng()},
            {"BMP", ValidBmp()},
            {"TGA", ValidTga()},
            {"TGA run-length", ValidRleTga()}};
}

TEST(ImageDamagedInput, EveryTruncationOfAValidFileIsRefused) {
    for (const ValidFile& file : ValidFiles()) {
        SCOPED_TRACE(file.name);
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodeImage(file.bytes, image, error)) << error;
        // A PNG without the last 12 bytes (its end chunk) may still hold every pixel.
        const std::size_t keepAtMost = file.bytes.size() - (std::string(file.name) == "PNG" ? 13 : 1);
        for (std::size_t size = 0; size <= keepAtMost; ++size) {
            error.clear();
            EXPECT_FALSE(DecodeImage(Prefix(file.bytes, size), image, error)) << "kept " << size << " bytes";
            EXPECT_FALSE(error.empty());
        }
    }
}

// Every byte of each valid file overwritten in turn with a few values: whatever is decoded must be
// consistent, and whatever is refused must say why.
TEST(ImageDamagedInput, SingleByteCorruptionsDecodeConsistentlyOrFailCleanly) {
    for (const ValidFile& file : ValidFiles()) {
        SCOPED_TRACE(file.name);
        for (std::size_t at = 0; at < file.bytes.size(); ++at) {
            for (const std::uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
                Bytes bytes = file.bytes;
                bytes[at] = value;
                DecodedImage image;
                std::string error;
                if (DecodeImage(bytes, image, error)) {
                    ASSERT_GT(image.width, 0u);
                    ASSERT_GT(image.height, 0u);
                    ASSERT_LE(std::uint64_t{image.width} * image.height, kMaxDecodedPixels);
                    ASSERT_EQ(image.pixels.size(),
                              std::size_t{image.width} * image.height * BytesPerPixel(image.format))
                        << "byte " << at << " set to " << int(value);
                } else {
                    ASSERT_FALSE(error.empty()) << "byte " << at << " set to " << int(value);
                }
            }
        }
    }
}

}  // namespace
