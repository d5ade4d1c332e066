/*
 * Collects JPEG bytes from the project's own data and makes synthetic JPEGs with libjpeg.
 * ProjectJpegs appends to one list from the demo document, then each .scene file under the corpus
 * directory, then the resource pack, keeping entries whose bytes sniff as JPEG, whatever their
 * file name says. EncodeWithLibjpeg computes its samples from the pixel position, so equal
 * arguments give equal input, then compresses them into memory. ScanPerCoefficient supplies its
 * optional scan script.
 */
#include "engine/platform/image/jpeg_pictures.h"

#include <cmath>
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <filesystem>
#include <stdexcept>

#include <jpeglib.h>

#include "document/document_error.h"
#include "platform/files/file_io.h"
#include "platform/image/image_sniffer.h"
#include "platform/resources/resource_pack.h"
#include "scene/scene_document.h"
#include "support/build_paths.h"

namespace image_test {

namespace {

using platform::image::ImageContainer;
using platform::image::SniffImageContainer;

bool IsJpeg(const std::vector<std::uint8_t>& bytes) { return SniffImageContainer(bytes) == ImageContainer::Jpeg; }

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A file that cannot be read throws std::runtime_error, which the DocumentError handler below
    // does not catch, so a missing file stops the collection instead of shrinking it.
    if (!platform::ReadWholeFile(path, bytes, error)) throw std::runtime_error(error);
    return bytes;
}

void AddDocumentPictures(const std::string& path, std::vector<NamedPicture>& pictures) {
    // Optional, so that the document can be built inside the try block and still be used after it.
    std::optional<SceneDocument> document;
    try {
        document.emplace(LoadSceneDocument(FileBytes(path)));
    } catch (const DocumentError&) {
        return;  // the damaged documents of the corpus
    }
    if (!document->resources) return;
    for (const auto& entry : document->resources->Pictures()) {
        for (const ResourceFile& file : document->resources->StoredFiles(entry.key)) {
            std::vector<std::uint8_t> bytes(file.Bytes().begin(), file.Bytes().end());
            if (IsJpeg(bytes)) pictures.push_back({path + ": " + ToUtf8(file.path), std::move(bytes)});
        }
    }
}

void AddLibraryPictures(std::vector<NamedPicture>& pictures) {
    std::string error;
    auto pack = platform::ResourcePack::Parse(FileBytes(LUMORAPLAY_COMMON_RES_PACK), error);
    if (!pack) throw std::runtime_error(error);
    for (const auto& [type, number] : pack->Entries()) {
        // The key comes from the pack's own entry list, so the lookup is for something the pack
        // names.
        const auto found = pack->Find(type, number);
        std::vector<std::uint8_t> bytes(found->begin(), found->end());
        if (IsJpeg(bytes)) pictures.push_back({"common_res " + type + " " + std::to_string(number), std::move(bytes)});
    }
}

// The DC coefficients of every component in one scan, then each AC coefficient of each component
// alone, all but the last bit first and that bit after.
std::vector<jpeg_scan_info> ScanPerCoefficient(int components) {
    // Zero-initialising leaves Ss, Se, Ah and Al at 0: coefficient 0 only, sent at full precision.
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c) dc.component_index[c] = c;
    std::vector<jpeg_scan_info> scans{dc};
    // The first pass sends Ah 0, Al 1 (all but the last bit), the second Ah 1, Al 0 (that bit). A
    // refinement scan must follow the scan it refines, so this loop is the outermost. Three
    // components give 1 + 2 * 3 * 63 = 379 scans.
    for (const int high : {0, 1}) {
        for (int c = 0; c < components; ++c) {
            for (int k = 1; k < 64; ++k) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = ac.Se = k;
                ac.Ah = high;
                ac.Al = 1 - high;
                scans.push_back(ac);
            }
        }
    }
    return scans;
}

// Clamping comes before the cast because converting a float outside the byte's range is undefined.
// The cast drops the fraction, so 16.9 becomes 16.
std::uint8_t Clamped(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

}  // namespace

std::vector<NamedPicture> ProjectJpegs() {
    std::vector<NamedPicture> pictures;
    AddDocumentPictures(LUMORAPLAY_DEMO_DOCUMENT, pictures);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LUMORAPLAY_CORPUS_DIR)) {
        if (entry.path().extension() == ".scene") AddDocumentPictures(entry.path().string(), pictures);
    }
    AddLibraryPictures(pictures);
    return pictures;
}

std::vector<std::uint8_t> EncodeWithLibjpeg(std::uint32_t width, std::uint32_t height, const JpegKind& kind) {
    std::vector<std::uint8_t> samples;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float grain = 14.0f * std::sin(static_cast<float>(x * 7 + y * 13) * 0.37f);
            const float values[4] = {30.0f + 200.0f * y / height + grain, 60.0f + 150.0f * x / width + grain,
                                     220.0f - 160.0f * y / height + grain, 200.0f - 100.0f * x / width};
            // Grey takes the first value only, colour three, CMYK all four.
            for (int c = 0; c < kind.components; ++c) samples.push_back(Clamped(values[c]));
        }
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    // A null buffer of size 0 makes libjpeg allocate the output and grow it as needed.
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = kind.components;
    info.in_color_space = kind.components == 1 ? JCS_GRAYSCALE : kind.components == 4 ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space, so that is set first. It also resets sampling and scan settings, so
    // the changes from the kind come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = kind.horizontalSampling;
    info.comp_info[0].v_samp_factor = kind.verticalSampling;
    if (kind.progressive) jpeg_simple_progression(&info);
    if (kind.restartEveryRow) info.restart_in_rows = 1;
    // Declared out here because info.scan_info points into this vector until compression finishes.
    std::vector<jpeg_scan_info> scans;
    if (kind.scanPerCoefficient) scans = ScanPerCoefficient(kind.components);
    if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = std::size_t{width} * kind.components;
    while (info.next_scanline < height) {
        JSAMPROW row = &samples[info.next_scanline * rowBytes];
        // Advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Output and size are final only after jpeg_finish_compress. Destroying the compressor does
    // not release the buffer, so it is copied and then freed here.
    std::vector<std::uint8_t> file(output, output + size);
    std::free(output);
    return file;
}

}  // namespace image_test
