#pragma once
// Checks made on PNG, BMP and TGA files before the general-purpose decoder sees them. That decoder
// pads a BMP or TGA whose pixel data runs short with zeros, and sizes its buffers from the declared
// dimensions alone; these checks turn both into clear errors.

#include <cstdint>
#include <span>
#include <string>

namespace platform::image {

// The declared size is within our limits and the compressed data is long enough to expand to it.
bool CheckPngData(std::span<const std::uint8_t> bytes, std::string& error);

// The declared size is within our limits and, for uncompressed files, every row is present.
bool CheckBmpData(std::span<const std::uint8_t> bytes, std::string& error);

// True when the 18-byte header is one of the truecolour, greyscale or colour-mapped kinds we read.
bool LooksLikeTga(std::span<const std::uint8_t> bytes);

// The declared size is within our limits and every pixel (raw or run-length packed) is present.
bool CheckTgaData(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace platform::image
