/*
 * Runs a DDS file through a fixed sequence: parse the headers, check the dimensions, resolve the
 * pixel layout, then decode the surface as blocks or as masked pixels. Both decode paths first
 * confirm that the top level is wholly present, because the surface decoders are handed no error
 * to report. Results are built in a local image and moved out at the end, which keeps the caller's
 * image untouched on failure.
 */
#include "platform/image/dds_decoder.h"

#include <variant>

#include "platform/image/dds_block_surface.h"
#include "platform/image/dds_header.h"
#include "platform/image/dds_layout.h"
#include "platform/image/dds_masked_surface.h"
#include "platform/image/image_limits.h"

namespace platform::image {

namespace {

bool CheckDataPresent(std::uint64_t needed, std::size_t present, std::string& error) {
    if (needed <= present) return true;
    error = "DDS: pixel data is truncated (the top level needs " + std::to_string(needed) + " bytes, " +
            std::to_string(present) + " are present)";
    return false;
}

// Rows are tightly packed, unless the header declares a pitch padded to the next multiple of four
// bytes, as surfaces saved straight from a locked DirectDraw-era surface were. Any other declared
// pitch is a writer's mistake and is ignored.
std::uint64_t MaskedPitch(const DdsHeader& header, const DdsMaskedLayout& layout) {
    const std::uint64_t tight = MaskedRowBytes(layout, header.width);
    const std::uint64_t aligned = (tight + 3) / 4 * 4;
    const std::uint64_t declared = header.pitchOrLinearSize;
    const bool declaresPitch = (header.flags & dds::kFlagPitch) != 0;
    // A 24-bit image 5 pixels wide has tight 15 and aligned 16: a declared 16 is used, while 20 or
    // 12 falls back to 15. When tight is already a multiple of four, no padded pitch can qualify.
    return declaresPitch && declared > tight && declared <= aligned ? declared : tight;
}

bool DecodeBlocks(const DdsHeader& header, DdsBlockFormat format, std::span<const std::uint8_t> data, DecodedImage& out,
                  std::string& error) {
    // Has to come before decoding, which takes block after block without looking at the length.
    if (!CheckDataPresent(DxtSurfaceBytes(format, header.width, header.height), data.size(), error)) return false;
    DecodedImage image{header.width, header.height, ImageFormat::Rgba8, {}};
    DecodeDxtSurface(format, data, header.width, header.height, image.pixels);
    out = std::move(image);
    return true;
}

bool DecodeMasked(const DdsHeader& header, const DdsMaskedLayout& layout, std::span<const std::uint8_t> data,
                  DecodedImage& out, std::string& error) {
    // The same pitch must serve the length check and the decoding; otherwise rows could be read
    // beyond what was checked.
    const std::uint64_t pitch = MaskedPitch(header, layout);
    if (!CheckDataPresent(MaskedSurfaceBytes(layout, header.width, header.height, pitch), data.size(), error)) {
        return false;
    }
    DecodedImage image;
    DecodeMaskedSurface(layout, data, pitch, header.width, header.height, image);
    out = std::move(image);
    return true;
}

}  // namespace

bool DecodeDds(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    DdsHeader header;
    if (!ParseDdsHeader(bytes, header, error)) return false;
    // Done before any pixel buffer is sized from the declared dimensions.
    if (!CheckDecodedSize(header.width, header.height, error)) {
        error = "DDS: " + error;
        return false;
    }
    DdsLayout layout;
    if (!ResolveDdsLayout(header, layout, error)) return false;
    // ParseDdsHeader has already confirmed that the file reaches this offset, which subspan
    // requires.
    const std::span<const std::uint8_t> data = bytes.subspan(DdsDataOffset(header));
    if (const auto* format = std::get_if<DdsBlockFormat>(&layout)) {
        return DecodeBlocks(header, *format, data, out, error);
    }
    return DecodeMasked(header, std::get<DdsMaskedLayout>(layout), data, out, error);
}

}  // namespace platform::image
