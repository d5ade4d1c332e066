// Every decoder asks the decoded-picture budget before it takes a picture's memory, whatever the
// format; a picture that fits is decoded (asking counts nothing), one that does not is refused.

#include <gtest/gtest.h>

#include "platform/image/dds_writer.h"
#include "platform/image/decoded_picture_budget.h"
#include "platform/image/image_decoder.h"
#include "platform/image/picture_writer.h"
#include "platform/image/tga_writer.h"

namespace {

using namespace platform::image;

// Leaves no budget behind for the tests that follow.
struct BudgetFor {
    explicit BudgetFor(std::uint64_t bytes) { SetDecodedPictureBudget(bytes); }
    ~BudgetFor() { SetDecodedPictureBudget(kNoPictureBudget); }
    BudgetFor(const BudgetFor&) = delete;
    BudgetFor& operator=(const BudgetFor&) = delete;
};

TEST(DecodedPictureBudget, EveryDecoderAsksBeforeDecoding) {
    constexpr std::uint32_t kWidth = 1024;
    constexpr std::uint32_t kHeight = 512;  // 2 MiB at four bytes a pixel
    const std::vector<std::uint8_t> rgba(std::size_t{kWidth} * kHeight * 4, 0x80);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> pictures = {
        {"PNG", EncodePng(kWidth, kHeight, rgba)},
        {"JPEG", EncodeJpeg(kWidth, kHeight, rgba, 90)},
        {"TGA", EncodeTga(kWidth, kHeight, rgba)},
        {"DDS", EncodeDds(kWidth, kHeight, DdsWriteFormat::A8R8G8B8, rgba)},
    };
    for (const auto& [format, bytes] : pictures) {
        SCOPED_TRACE(format);
        ASSERT_FALSE(bytes.empty());
        DecodedImage image;
        std::string error;
        {
            const BudgetFor budget(2u << 20);
            EXPECT_TRUE(DecodeImage(bytes, image, error)) << error;
            EXPECT_TRUE(DecodeImage(bytes, image, error)) << error;
            EXPECT_FALSE(DecodedPictureBudgetExceeded());
        }
        const BudgetFor budget((2u << 20) - 1);
        image = {};
        EXPECT_FALSE(DecodeImage(bytes, image, error));
        EXPECT_NE(error.find("1024 x 512 pixels do not fit in the 1 MiB allowed for decoded pictures"), std::string::npos)
            << error;
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(DecodedPictureBudgetExceeded());
    }
}

}  // namespace
