#include "platform/image/image_decoder.h"

#include <vector>

#include "platform/files/file_io.h"
#include "platform/image/container_checks.h"
#include "platform/image/dds_decoder.h"
#include "platform/image/image_sniffer.h"
#include "platform/image/jpeg_decoder.h"
#include "platform/image/stb_decoder.h"
#include "platform/text/shown_text.h"

namespace platform::image {

namespace {

bool DecodeWithoutSignature(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    if (!LooksLikeTga(bytes)) {
        error = "unrecognised picture format";
        return false;
    }
    return CheckTgaData(bytes, error) && DecodeWithStb(bytes, "TGA", out, error);
}

}  // namespace

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    if (bytes.empty()) {
        error = "picture data is empty";
        return false;
    }
    switch (SniffImageContainer(bytes)) {
        case ImageContainer::Dds: return DecodeDds(bytes, out, error);
        case ImageContainer::Png: return CheckPngData(bytes, error) && DecodeWithStb(bytes, "PNG", out, error);
        case ImageContainer::Jpeg: return DecodeJpeg(bytes, out, error);
        case ImageContainer::Bmp: return CheckBmpData(bytes, error) && DecodeWithStb(bytes, "BMP", out, error);
        case ImageContainer::Unknown: break;
    }
    return DecodeWithoutSignature(bytes, out, error);
}

bool DecodeImageFile(const std::string& path, DecodedImage& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes, error)) return false;
    if (DecodeImage(bytes, out, error)) return true;
    error = ShownText(path) + ": " + error;
    return false;
}

}  // namespace platform::image
