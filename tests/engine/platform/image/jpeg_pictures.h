#pragma once
// Pictures for the JPEG decoder's tests: the project's own (the demo's, the test documents',
// the resource library's) and JPEG files of each kind libjpeg writes.

#include <cstdint>
#include <string>
#include <vector>

namespace image_test {

struct NamedPicture {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Every JPEG the demo document, the documents under tests/corpus/ and the resource library carry.
std::vector<NamedPicture> ProjectJpegs();

// How EncodeWithLibjpeg writes a picture.
struct JpegKind {
    int components = 3;  // 1 grey, 3 colour (YCbCr), 4 Adobe CMYK
    bool progressive = false;
    int horizontalSampling = 2;  // of the first component; 1 with 1 vertical is 4:4:4
    int verticalSampling = 2;
    // Progressive with one scan for each coefficient of each component, twice (first the high
    // bits, then the last): 379 scans for colour.
    bool scanPerCoefficient = false;
    bool restartEveryRow = false;  // a restart marker after each row of blocks
};

// A photograph-like `width` x `height` picture in the given kind, quality 90.
std::vector<std::uint8_t> EncodeWithLibjpeg(std::uint32_t width, std::uint32_t height, const JpegKind& kind);

}  // namespace image_test
