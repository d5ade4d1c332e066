// JPEG through libjpeg-turbo: the same pixels as stb_image gave for the project's pictures and for
// every kind of JPEG, the rows that arrived of a damaged or cut-short file, and clear refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "document/guid.h"
#include "document/resource_resolver.h"
#include "engine/platform/image/jpeg_pictures.h"
#include "platform/gfx/device.h"
#include "platform/image/image_decoder.h"
#include "platform/image/stb_decoder.h"
#include "platform/image/texture_loader.h"
#include "platform/resources/resource_library.h"
#include "scene/scene_document.h"

namespace {

using namespace platform::image;
using image_test::EncodeWithLibjpeg;
using image_test::JpegKind;
using Bytes = std::vector<std::uint8_t>;

// How far our pixels may be from stb_image's: IDCT, upsampling and colour conversion round
// differently from one decoder to another. Within kJpegCloseness but for a few channels in a
// million, where the roundings add up.
constexpr int kJpegCloseness = 2;
struct Tolerance {
    int largest = 0;
    std::size_t fartherPerMillion = 0;  // channels farther apart than kJpegCloseness
};
constexpr Tolerance kJpeg{3, 10};

DecodedImage MustDecode(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(DecodeImage(bytes, image, error)) << error;
    return image;
}

DecodedImage StbDecode(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(DecodeWithStb(bytes, "stb", image, error)) << error;
    return image;
}

int LargestDifference(const DecodedImage& a, const DecodedImage& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) largest = std::max(largest, std::abs(a.pixels[i] - b.pixels[i]));
    return largest;
}

std::size_t ChannelsApart(const DecodedImage& a, const DecodedImage& b, int closeness) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) count += std::abs(a.pixels[i] - b.pixels[i]) > closeness;
    return count;
}

void ExpectSamePicture(const DecodedImage& ours, const DecodedImage& stb, const Tolerance& tolerance) {
    ASSERT_EQ(ours.width, stb.width);
    ASSERT_EQ(ours.height, stb.height);
    ASSERT_EQ(ours.format, ImageFormat::Rgba8);
    ASSERT_EQ(ours.pixels.size(), stb.pixels.size());
    EXPECT_LE(LargestDifference(ours, stb), tolerance.largest);
    EXPECT_LE(ChannelsApart(ours, stb, kJpegCloseness), ours.pixels.size() * tolerance.fartherPerMillion / 1000000);
    EXPECT_TRUE(ours.warning.empty()) << ours.warning;
}

TEST(ImageJpegDecoder, ProjectJpegsDecodeAsStbDecodedThem) {
    const auto pictures = image_test::ProjectJpegs();
    ASSERT_GE(pictures.size(), 7u);  // at least the demo's photographs
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        ExpectSamePicture(MustDecode(picture.bytes), StbDecode(picture.bytes), kJpeg);
    }
}

struct KindCase {
    const char* name;
    JpegKind kind;
    Tolerance fromStb;
};

// stb_image upsamples 4:2:2 chroma its own way, which is one more rounding apart.
const KindCase kKinds[] = {
    {"colour 4:2:0", {3, false, 2, 2}, kJpeg},
    {"colour 4:4:4", {3, false, 1, 1}, kJpeg},
    {"colour 4:2:2", {3, false, 2, 1}, {4, 10000}},
    {"grey", {1, false, 1, 1}, kJpeg},
    {"progressive", {3, true, 2, 2}, kJpeg},
    {"Adobe CMYK", {4, false, 1, 1}, kJpeg},
};

// Sides that are no multiple of the 16-pixel blocks, so that the edges are decoded too.
TEST(ImageJpegDecoder, EachKindDecodesToOpaqueRgbaAsStbDecodedIt) {
    for (const KindCase& test : kKinds) {
        SCOPED_TRACE(test.name);
        const Bytes jpeg = EncodeWithLibjpeg(45, 38, test.kind);
        const DecodedImage image = MustDecode(jpeg);
        ExpectSamePicture(image, StbDecode(jpeg), test.fromStb);
        for (std::size_t at = 3; at < image.pixels.size(); at += 4) ASSERT_EQ(image.pixels[at], 255);
    }
}

// The texture loader decodes a JPEG straight into the texture, in its B, G, R, A byte order.
TEST(ImageJpegDecoder, TexturesHoldTheDecodedPixelsInTheirByteOrder) {
    std::string error;
    const auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {64, 64, nullptr}, error);
    ASSERT_TRUE(device) << error;
    for (const KindCase& test : kKinds) {
        SCOPED_TRACE(test.name);
        const Bytes jpeg = EncodeWithLibjpeg(45, 38, test.kind);
        const DecodedImage image = MustDecode(jpeg);
        const auto loaded = CreateTextureFromMemory(*device, jpeg, error);
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(loaded->width, 45u);
        EXPECT_EQ(loaded->height, 38u);
        const auto locked = loaded->texture->LockRect(0);
        ASSERT_TRUE(locked);
        for (std::uint32_t y = 0; y < image.height; ++y) {
            for (std::uint32_t x = 0; x < image.width; ++x) {
                const std::uint8_t* texel = locked->bits + y * locked->pitch + x * 4;
                const std::uint8_t* pixel = &image.pixels[(y * image.width + x) * 4];
                ASSERT_EQ((std::array{texel[2], texel[1], texel[0], texel[3]}),
                          (std::array{pixel[0], pixel[1], pixel[2], pixel[3]}))
                    << x << "," << y;
            }
        }
        loaded->texture->UnlockRect(0);
    }
}

Bytes Prefix(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

std::size_t EndOfFirstScanHeader(const Bytes& jpeg) {
    for (std::size_t at = 2; at + 3 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) return at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return 0;
}

bool IsOneClearLine(const std::string& text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// The file up to `fraction` of its pixel data.
Bytes CutInData(const Bytes& jpeg, double fraction) {
    const std::size_t start = EndOfFirstScanHeader(jpeg);
    return Prefix(jpeg, start + static_cast<std::size_t>(fraction * static_cast<double>(jpeg.size() - start)));
}

// The file with an end-of-image marker written over its pixel data at `fraction` of it.
Bytes EndedInData(const Bytes& jpeg, double fraction) {
    Bytes damaged = jpeg;
    const std::size_t at = CutInData(jpeg, fraction).size();
    damaged[at] = 0xFF;
    damaged[at + 1] = 0xD9;
    return damaged;
}

TEST(ImageJpegDecoder, ADamagedOrCutShortFileShowsTheRowsThatArrivedAndTheRestGrey) {
    const Bytes jpeg = EncodeWithLibjpeg(64, 64, {3, false, 2, 2});
    const DecodedImage whole = MustDecode(jpeg);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"cut short", CutInData(jpeg, 0.6)}, {"a marker in the pixel data", EndedInData(jpeg, 0.6)}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const DecodedImage damaged = MustDecode(test.bytes);
        ASSERT_EQ(damaged.width, 64u);
        ASSERT_EQ(damaged.height, 64u);
        EXPECT_TRUE(IsOneClearLine(damaged.warning)) << damaged.warning;
        EXPECT_NE(damaged.warning.find("damaged or cut short"), std::string::npos) << damaged.warning;
        // The first row of blocks arrived whole (its last rows blend in the chroma of the next);
        // the last row never did.
        const std::size_t rowBytes = 64 * 4;
        EXPECT_TRUE(std::equal(whole.pixels.begin(), whole.pixels.begin() + 14 * rowBytes, damaged.pixels.begin()));
        for (std::size_t at = 63 * rowBytes; at < 64 * rowBytes; at += 4) {
            ASSERT_EQ((std::array{damaged.pixels[at], damaged.pixels[at + 1], damaged.pixels[at + 2], damaged.pixels[at + 3]}),
                      (std::array<std::uint8_t, 4>{128, 128, 128, 255}));
        }
    }
}

// A restart marker after each row of blocks, and a stray first one in the first row's data: the
// first two rows of blocks are lost, and libjpeg finds its way again at the real second marker.
TEST(ImageJpegDecoder, CorruptDataIsLeftBehindAtALaterRestartMarker) {
    const Bytes jpeg = EncodeWithLibjpeg(64, 64, {.restartEveryRow = true});
    const DecodedImage whole = MustDecode(jpeg);
    Bytes corrupt = jpeg;
    const std::size_t at = EndOfFirstScanHeader(jpeg) + 4;
    corrupt[at] = 0xFF;
    corrupt[at + 1] = 0xD0;
    const DecodedImage damaged = MustDecode(corrupt);
    EXPECT_NE(damaged.warning.find("Corrupt JPEG data"), std::string::npos) << damaged.warning;
    EXPECT_NE(damaged.pixels, whole.pixels);
    // From the third row of blocks, but for its first rows, which blend in the chroma of the second.
    const std::size_t fromThirdRowOfBlocks = 34 * 64 * 4;
    EXPECT_TRUE(std::equal(whole.pixels.begin() + fromThirdRowOfBlocks, whole.pixels.end(),
                           damaged.pixels.begin() + fromThirdRowOfBlocks));
}

TEST(ImageJpegDecoder, ACutShortProgressiveFileShowsItsEarlierScans) {
    const Bytes jpeg = EncodeWithLibjpeg(64, 64, {3, true, 2, 2});
    const DecodedImage whole = MustDecode(jpeg);
    const DecodedImage cut = MustDecode(CutInData(jpeg, 0.5));
    EXPECT_FALSE(cut.warning.empty());
    // The coarse scans came, so the picture is there at lower quality everywhere.
    EXPECT_LE(LargestDifference(whole, cut), 64);
}

// Every cut of a small file: refused with a clear line while no row of the picture has arrived
// (the header, or no more than the first scan's start), otherwise the whole size with a warning.
TEST(ImageJpegDecoder, EveryCutIsRefusedClearlyOrShownInPart) {
    for (const KindCase& test : kKinds) {
        SCOPED_TRACE(test.name);
        const Bytes jpeg = EncodeWithLibjpeg(40, 24, test.kind);
        const std::size_t scanStart = EndOfFirstScanHeader(jpeg);
        ASSERT_GT(scanStart, 0u);
        for (std::size_t size = 0; size < jpeg.size() - 2; ++size) {
            DecodedImage image{7, 7, ImageFormat::Rgba8, {1}};
            std::string error;
            if (!DecodeImage(Prefix(jpeg, size), image, error)) {
                EXPECT_TRUE(IsOneClearLine(error)) << size << ": " << error;
                EXPECT_EQ(image.width, 7u);
                continue;
            }
            EXPECT_GT(size, scanStart + 1) << "a picture from no scan data";
            EXPECT_EQ(image.width, 40u);
            EXPECT_EQ(image.pixels.size(), 40u * 24 * 4);
            EXPECT_TRUE(IsOneClearLine(image.warning)) << size;
        }
    }
}

// The big-endian height and width of the first baseline frame header.
Bytes WithFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    for (std::size_t at = 2; at + 8 < jpeg.size(); ++at) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] != 0xC0) continue;
        jpeg[at + 5] = height >> 8;
        jpeg[at + 6] = height & 0xFF;
        jpeg[at + 7] = width >> 8;
        jpeg[at + 8] = width & 0xFF;
        return jpeg;
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(ImageJpegDecoder, DamagedOrHostileFilesAreRefusedWithTheirReason) {
    const Bytes jpeg = EncodeWithLibjpeg(32, 32, {3, false, 2, 2});
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"larger than we decode", WithFrameSize(jpeg, 40000, 40000), "JPEG: cannot read the header: image is too large"},
        {"no pixels", WithFrameSize(jpeg, 32, 0), "JPEG: cannot read the header: "},
        {"signature only", Prefix(jpeg, 3), "JPEG: cannot read the header: "},
        {"no scan", Prefix(jpeg, EndOfFirstScanHeader(jpeg) - 20), "JPEG: cannot read the header: "},
        {"379 scans", EncodeWithLibjpeg(32, 32, {.scanPerCoefficient = true}),
         "JPEG: cannot decode the pixels: more than 256 scans"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(test.bytes, image, error));
        EXPECT_EQ(error.rfind(test.reason, 0), 0u) << error;
        EXPECT_TRUE(IsOneClearLine(error)) << error;
    }
}

// The player hears of a damaged picture or mask once, by its name, and still shows what decoded.
TEST(ImageJpegDecoder, ADamagedPictureIsShownWithOneWarningNamingIt) {
    std::string error;
    const auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {64, 64, nullptr}, error);
    ASSERT_TRUE(device) << error;
    platform::SetResourceLibraryDirectories({});
    const Bytes jpeg = EncodeWithLibjpeg(64, 48, {3, false, 2, 2});
    ResourceRecord record;
    ResourceFile cut;
    cut.path = u"C:\\pictures\\cut.jpg";
    cut.content = MakeByteBlock(CutInData(jpeg, 0.5));
    record.AddPicture({cut.path, 7}, {cut});
    ResourceFile whole;
    whole.path = u"C:\\pictures\\whole.jpg";
    whole.content = MakeByteBlock(jpeg);
    record.AddPicture({whole.path, 8}, {whole});
    const Guid maskGuid = ParseGuid(u"{11111111-2222-3333-4444-555555555555}");
    record.AddGuidFile(maskGuid, u"cut mask", FileData{u"mask.jpg", MakeByteBlock(CutInData(jpeg, 0.5))});

    ResourceResolver resources(record, device.get());
    std::vector<std::string> warnings;
    resources.SetWarnings([&warnings](const std::string& line) { warnings.push_back(line); });
    const TextureSet& shown = resources.Pictures({cut.path, 7});
    ASSERT_EQ(shown.textures.size(), 1u);
    EXPECT_TRUE(shown.textures.front());
    EXPECT_EQ(shown.width, 64u);
    EXPECT_TRUE(resources.Mask(maskGuid));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("picture \"C:\\pictures\\cut.jpg\" #7: JPEG: the data is damaged or cut short", 0), 0u)
        << warnings[0];
    EXPECT_EQ(warnings[1].rfind("mask {11111111-2222-3333-4444-555555555555}: JPEG: the data is damaged", 0), 0u)
        << warnings[1];
    platform::SetResourceLibraryDirectories(platform::DefaultResourceLibraryDirectories());
}

}  // namespace
