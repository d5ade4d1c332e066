// Our writers refuse input that does not match the sizes they are given, and write files that
// the decoder reads back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/files/file_io.h"
#include "platform/image/dds_writer.h"
#include "platform/image/image_decoder.h"
#include "platform/image/picture_writer.h"
#include "platform/image/tga_writer.h"

namespace {

using namespace platform::image;

// A file name of this process's own under the test scratch directory.
std::string ScratchPath(const std::string& name) {
    // The process id keeps test runs going on at the same time from overwriting or removing one
    // another's files.
    return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

// An encoder reports refusal by returning an empty vector. Eight bytes are two RGBA pixels, so 2x1
// fits, while 3x1 would need 12 and 1x1 just 4.
TEST(ImageWriters, RefuseSizesThatDoNotMatchThePixels) {
    const std::vector<std::uint8_t> eightBytes(8, 1);
    EXPECT_FALSE(EncodeTga(2, 1, eightBytes).empty());
    EXPECT_TRUE(EncodeTga(3, 1, eightBytes).empty());
    EXPECT_TRUE(EncodeTga(0, 2, {}).empty());
    // The buffer has the right size for this width, so the refusal must come from the width
    // itself: TGA stores it in 16 bits, at most 65535.
    EXPECT_TRUE(EncodeTga(70000, 1, std::vector<std::uint8_t>(70000 * 4)).empty());

    EXPECT_FALSE(EncodePng(2, 1, eightBytes).empty());
    EXPECT_TRUE(EncodePng(1, 1, eightBytes).empty());
    EXPECT_TRUE(EncodePng(0, 0, {}).empty());

    // The same eight bytes fill a different width in each layout: 2 pixels at four bytes, 4 at
    // two, 8 at one.
    EXPECT_FALSE(EncodeDds(2, 1, DdsWriteFormat::A8R8G8B8, eightBytes).empty());
    EXPECT_FALSE(EncodeDds(4, 1, DdsWriteFormat::V8U8, eightBytes).empty());
    EXPECT_FALSE(EncodeDds(8, 1, DdsWriteFormat::L8, eightBytes).empty());
    EXPECT_TRUE(EncodeDds(3, 1, DdsWriteFormat::A8R8G8B8, eightBytes).empty());
    EXPECT_TRUE(EncodeDds(3, 2, DdsWriteFormat::V8U8, eightBytes).empty());
    EXPECT_TRUE(EncodeDds(0, 8, DdsWriteFormat::A8, eightBytes).empty());
}

TEST(ImageWriters, DdsFileHasTheDocumentedHeaderLayout) {
    const std::vector<std::uint8_t> dds = EncodeDds(3, 2, DdsWriteFormat::L8, std::vector<std::uint8_t>(6, 7));
    // The 4-byte magic and the 124-byte header make 128; the pixels add 3 * 2 bytes. The header
    // fields are little-endian 32-bit numbers, so the checks below read the low byte, except for
    // the luminance flag, whose set bit is in the third byte.
    ASSERT_EQ(dds.size(), 128u + 6u);
    EXPECT_EQ(std::string(dds.begin(), dds.begin() + 4), "DDS ");
    EXPECT_EQ(dds[4], 124);        // header size
    EXPECT_EQ(dds[12], 2);         // height
    EXPECT_EQ(dds[16], 3);         // width
    EXPECT_EQ(dds[20], 3);         // pitch
    EXPECT_EQ(dds[76], 32);        // pixel format size
    EXPECT_EQ(dds[80 + 2], 0x02);  // luminance flag (0x20000)
    EXPECT_EQ(dds[88], 8);         // bits per pixel
}

TEST(ImageWriters, PngFileWrittenAndReadBack) {
    const std::string path = ScratchPath("image_writers_test.png");
    // One pixel wide and two high, so exchanged dimensions would show.
    const std::vector<std::uint8_t> rgba{1, 2, 3, 4, 5, 6, 7, 8};
    std::string error;
    ASSERT_TRUE(WritePng(path, 1, 2, rgba, error)) << error;
    DecodedImage image;
    ASSERT_TRUE(DecodeImageFile(path, image, error)) << error;
    EXPECT_EQ(image.width, 1u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixels, rgba);
    std::filesystem::remove(path);
}

TEST(ImageWriters, FileErrorsNameThePath) {
    std::string error;
    const std::vector<std::uint8_t> rgba(4, 0);
    // The directory in this path does not exist, so the write fails, and the later read of the
    // same path fails as well.
    const std::string unwritable = ScratchPath("no-such-directory/frame.png");
    EXPECT_FALSE(WritePng(unwritable, 1, 1, rgba, error));
    EXPECT_NE(error.find(unwritable), std::string::npos) << error;

    // Cleared so that the message left by the failed write cannot satisfy the check on the read.
    error.clear();
    DecodedImage image;
    EXPECT_FALSE(DecodeImageFile(unwritable, image, error));
    EXPECT_NE(error.find(unwritable), std::string::npos) << error;

    // A file that exists but is not a picture: the error names the file and the reason.
    const std::string junk = ScratchPath("image_writers_test.txt");
    const std::string text = "not a picture at all";
    ASSERT_TRUE(platform::WriteWholeFile(
        junk, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error));
    error.clear();
    EXPECT_FALSE(DecodeImageFile(junk, image, error));
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind(junk + ": ", 0), 0u) << error;
    std::filesystem::remove(junk);
}

}  // namespace
