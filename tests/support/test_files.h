#pragma once
// Files a test writes and reads back; a failure fails the calling test.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/decoded_image.h"

namespace test_support {

// Writes `bytes` to `path` and returns the path.
std::string WriteTestFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The bytes of `path`; none when it cannot be read.
std::vector<std::uint8_t> ReadTestFile(const std::string& path);

// The picture at `path` (PNG or JPEG) as RGBA; empty when it cannot be decoded.
platform::image::DecodedImage ReadPicture(const std::string& path);

}  // namespace test_support
