#include "support/test_files.h"

#include <gtest/gtest.h>

#include "platform/files/file_io.h"
#include "platform/image/image_decoder.h"

namespace test_support {

std::string WriteTestFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    EXPECT_TRUE(platform::WriteWholeFile(path, bytes, error)) << error;
    return path;
}

std::vector<std::uint8_t> ReadTestFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes, error)) << error;
    return bytes;
}

platform::image::DecodedImage ReadPicture(const std::string& path) {
    platform::image::DecodedImage image;
    std::string error;
    EXPECT_TRUE(platform::image::DecodeImageFile(path, image, error)) << error;
    return image;
}

}  // namespace test_support
