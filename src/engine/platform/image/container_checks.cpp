/*
 * Decides from header fields and file length alone whether a PNG, BMP or TGA can hold the image it
 * declares, without decoding a pixel. The three checks share one path: make sure the header is
 * long enough to read, pass the dimensions to CheckSize, then compare the bytes the pixels need
 * with the bytes present. PNG data gets only an upper bound on its expansion, BMP and raw TGA data
 * are measured exactly, and run-length TGA data is walked packet by packet. Failures return false
 * with a message that starts with the format name.
 */
#include "platform/image/container_checks.h"

#include <algorithm>
#include <cstdlib>

#include "platform/files/byte_order.h"
#include "platform/image/image_limits.h"

namespace platform::image {

namespace {

// CheckDecodedSize writes its reason into error; the format name is put in front of it here, so
// callers return without touching the text.
bool CheckSize(const char* format, std::uint64_t width, std::uint64_t height, std::string& error) {
    if (CheckDecodedSize(width, height, error)) return true;
    error = std::string(format) + ": " + error;
    return false;
}

// Returns false whatever happens, so a check can end in "fits || Truncated(...)" and set the
// message only on failure.
bool Truncated(const char* format, std::string& error) {
    error = std::string(format) + ": pixel data is truncated";
    return false;
}

// ---- PNG ----

constexpr std::size_t kPngIhdrEnd = 8 + 8 + 13;
// Deflate cannot expand data by more than about 1032 to 1.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// Greyscale, palette and unknown colour types all count as one channel. For an unknown type that
// is the smallest estimate, so it does not cause a refusal by itself.
std::uint64_t PngChannels(std::uint8_t colourType) {
    switch (colourType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

// The filtered scanlines of the non-interlaced image: a lower bound for the interlaced one too.
std::uint64_t PngRawBytes(std::uint64_t width, std::uint64_t height, std::uint8_t bitDepth, std::uint8_t colourType) {
    // A declared bit depth of 0 is counted as 1, which keeps the estimate above the bare filter
    // bytes.
    const std::uint64_t bitsPerPixel = std::max<std::uint64_t>(1, bitDepth) * PngChannels(colourType);
    // The 1 is the filter byte in front of each scanline. Ten pixels of 1 bit take (10 + 7) / 8 =
    // 2 bytes, so 3 bytes per row.
    return height * (1 + (width * bitsPerPixel + 7) / 8);
}

// ---- BMP ----

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpCoreHeaderSize = 12;
constexpr std::uint32_t kBmpInfoHeaderSize = 40;

// Dimensions are signed and 64 bits wide so that both header kinds fit: unsigned 16-bit fields in
// the core header, signed 32-bit ones in the info header.
struct BmpGeometry {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
};

bool ReadBmpGeometry(std::span<const std::uint8_t> bytes, BmpGeometry& geometry, std::string& error) {
    // The four extra bytes are the info header's own size, which has to be read before the header
    // kind is known.
    if (bytes.size() < kBmpFileHeaderSize + 4) {
        error = "BMP: header is truncated";
        return false;
    }
    const std::uint32_t infoSize = ReadLittleEndian<std::uint32_t>(bytes, kBmpFileHeaderSize);
    // Longer info headers begin with the same 40 bytes, and the fields used here lie within them,
    // so no more than 40 is demanded.
    const std::size_t needed = kBmpFileHeaderSize + (infoSize == kBmpCoreHeaderSize ? 12 : kBmpInfoHeaderSize);
    if (infoSize < kBmpCoreHeaderSize || bytes.size() < needed) {
        error = "BMP: header is truncated or of unknown size";
        return false;
    }
    constexpr std::size_t at = kBmpFileHeaderSize + 4;
    if (infoSize == kBmpCoreHeaderSize) {
        // The core header has 16-bit dimensions, its bit count at +6 after the plane count, and no
        // compression field, hence the fixed 0.
        geometry = {ReadLittleEndian<std::uint16_t>(bytes, at), ReadLittleEndian<std::uint16_t>(bytes, at + 2), ReadLittleEndian<std::uint16_t>(bytes, at + 6), 0};
    } else {
        // The cast to a signed 32-bit value has to come before widening: a negative height marks
        // top-down rows, and without the cast it would turn into a huge positive number.
        geometry = {static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(bytes, at)), static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(bytes, at + 4)),
                    ReadLittleEndian<std::uint16_t>(bytes, at + 10), ReadLittleEndian<std::uint32_t>(bytes, at + 12)};
    }
    return true;
}

// ---- TGA ----

constexpr std::size_t kTgaHeaderSize = 18;

struct TgaHeader {
    std::uint32_t idLength = 0;
    std::uint32_t colourMapType = 0;
    std::uint32_t imageType = 0;
    std::uint32_t paletteStart = 0;
    std::uint32_t paletteLength = 0;
    std::uint32_t paletteBits = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;

    bool Indexed() const { return colourMapType == 1; }
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    bool RunLength() const { return imageType >= 8; }
};

// Reads without a length check, so callers must first make sure that kTgaHeaderSize bytes are
// there; LooksLikeTga does this.
TgaHeader ReadTgaHeader(std::span<const std::uint8_t> bytes) {
    TgaHeader header;
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    header.paletteStart = ReadLittleEndian<std::uint16_t>(bytes, 3);
    header.paletteLength = ReadLittleEndian<std::uint16_t>(bytes, 5);
    header.paletteBits = bytes[7];
    header.width = ReadLittleEndian<std::uint16_t>(bytes, 12);
    header.height = ReadLittleEndian<std::uint16_t>(bytes, 14);
    header.bitsPerPixel = bytes[16];
    return header;
}

bool IsTgaColourDepth(std::uint32_t bits) {
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// A TGA file has no magic at its start, so recognition rests on the fields agreeing with each
// other: palette types need a colour map, the others must have none.
bool IsUsableTgaHeader(const TgaHeader& header) {
    if (header.Indexed()) {
        return (header.imageType == 1 || header.imageType == 9) && IsTgaColourDepth(header.paletteBits) &&
               (header.bitsPerPixel == 8 || header.bitsPerPixel == 16) && header.paletteLength > 0;
    }
    const std::uint32_t type = header.imageType;
    return header.colourMapType == 0 && (type == 2 || type == 3 || type == 10 || type == 11) &&
           IsTgaColourDepth(header.bitsPerPixel);
}

// Rounds up to whole bytes, so a 15-bit entry takes 2.
std::uint64_t TgaBytesPerEntry(std::uint32_t bits) {
    return (bits + 7) / 8;
}

// Where the pixels start: after the header, the image identifier and any palette. The palette is
// read after skipping `paletteStart` bytes, as the general-purpose decoder does.
std::uint64_t TgaPixelOffset(const TgaHeader& header) {
    std::uint64_t offset = kTgaHeaderSize + header.idLength;
    if (header.Indexed()) {
        offset += header.paletteStart + std::uint64_t{header.paletteLength} * TgaBytesPerEntry(header.paletteBits);
    }
    return offset;
}

// Walks the run-length packets without decoding them; false when they end before every pixel.
bool TgaRunsComplete(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint64_t pixels,
                     std::uint64_t pixelBytes) {
    while (pixels > 0) {
        if (offset >= bytes.size()) return false;
        const std::uint8_t packet = bytes[offset++];
        // The low seven bits hold the count less one. Clamping to the pixels left accepts a last
        // packet that runs past the image, and keeps the subtraction below from wrapping.
        const std::uint64_t count = std::min<std::uint64_t>((packet & 0x7F) + 1, pixels);
        // A set high bit means one stored pixel repeated. With 3-byte pixels, packet 0x82 covers
        // three pixels and skips 3 bytes, while 0x02 covers three and skips 9.
        offset += (packet & 0x80) ? pixelBytes : count * pixelBytes;
        if (offset > bytes.size()) return false;
        pixels -= count;
    }
    return true;
}

}  // namespace

bool CheckPngData(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < kPngIhdrEnd) {
        error = "PNG: header is truncated";
        return false;
    }
    // IHDR data starts at 16, after the 8-byte signature and the chunk's length and type. Bit
    // depth and colour type follow the dimensions at 24 and 25.
    const std::uint32_t width = ReadBigEndian<std::uint32_t>(bytes, 16);
    const std::uint32_t height = ReadBigEndian<std::uint32_t>(bytes, 20);
    if (!CheckSize("PNG", width, height, error)) return false;
    // A 100 x 100 image with 8-bit RGBA needs 100 * 401 = 40100 raw bytes, so a file under 39
    // bytes is refused. Passing does not prove the data complete.
    if (PngRawBytes(width, height, bytes[24], bytes[25]) > bytes.size() * kDeflateMaxRatio) {
        error =
            "PNG: the file is too short to hold " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    return true;
}

bool CheckBmpData(std::span<const std::uint8_t> bytes, std::string& error) {
    BmpGeometry geometry;
    if (!ReadBmpGeometry(bytes, geometry, error)) return false;
    // Tested while still signed, because the conversion to unsigned below would hide a negative
    // width.
    if (geometry.width <= 0) {
        error = "BMP: invalid width " + std::to_string(geometry.width);
        return false;
    }
    // The height is already 64 bits wide, so even the lowest 32-bit value has a representable
    // absolute value.
    const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(geometry.height));
    if (!CheckSize("BMP", static_cast<std::uint64_t>(geometry.width), height, error)) return false;
    // Only uncompressed and bit-field pixels can be measured (and the decoder reads no others).
    if (geometry.compression != 0 && geometry.compression != 3) return true;
    const std::uint64_t rowBits = static_cast<std::uint64_t>(geometry.width) * geometry.bitsPerPixel;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // Rows are padded to four bytes, but the last one needs only its pixels. For 3 x 2 at 24 bits,
    // rowBits is 72 and stride 12, so 12 + 9 bytes must follow the pixel offset stored at 10.
    const std::uint64_t needed = ReadLittleEndian<std::uint32_t>(bytes, 10) + stride * (height - 1) + (rowBits + 7) / 8;
    return needed <= bytes.size() || Truncated("BMP", error);
}

bool LooksLikeTga(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kTgaHeaderSize && IsUsableTgaHeader(ReadTgaHeader(bytes));
}

bool CheckTgaData(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!LooksLikeTga(bytes)) {
        error = "TGA: unsupported or damaged header";
        return false;
    }
    const TgaHeader header = ReadTgaHeader(bytes);
    if (!CheckSize("TGA", header.width, header.height, error)) return false;
    const std::uint64_t offset = TgaPixelOffset(header);
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    const std::uint64_t pixelBytes = TgaBytesPerEntry(header.bitsPerPixel);
    if (offset > bytes.size()) return Truncated("TGA", error);
    // The length of packed data cannot be computed from the dimensions, so the packets have to be
    // walked.
    if (header.RunLength()) return TgaRunsComplete(bytes, offset, pixels, pixelBytes) || Truncated("TGA", error);
    return offset + pixels * pixelBytes <= bytes.size() || Truncated("TGA", error);
}

}  // namespace platform::image
