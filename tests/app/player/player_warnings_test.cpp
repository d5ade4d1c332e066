// Pictures and masks that do not decode keep the player going, but are named once each on
// standard error; --quiet silences them.

#include <gtest/gtest.h>

#include "document/guid.h"
#include "platform/files/file_io.h"
#include "platform/image/picture_writer.h"
#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header declares 60000 x 60000 pixels and that holds no pixels at all.
std::vector<std::uint8_t> HugePngHeader() {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
    PutU32(chunk, 60000);
    PutU32(chunk, 60000);
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    PutU32(png, 13);
    png.insert(png.end(), chunk.begin(), chunk.end());
    PutU32(png, Crc32(chunk));
    return png;
}

// Four picture slides: the first whole, the others damaged; a mask of random bytes.
std::vector<std::uint8_t> DamagedPicturesDocument() {
    SceneDocument document = MakePictureDocument({{}, {}, {}, {}});
    auto resources = std::make_shared<ResourceRecord>();
    const auto jpeg = platform::image::EncodeJpeg(64, 64, QuadrantPixels(64, 64), 90);
    std::vector<std::uint8_t> noise(300);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 97 + 13);
    const std::vector<std::vector<std::uint8_t>> pictures = {
        platform::image::EncodePng(64, 64, QuadrantPixels(64, 64)),
        std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 3)),
        HugePngHeader(),
        noise,
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        ResourceFile picture;
        picture.path = u"picture-" + FromUtf8(std::to_string(i)) + u".png";
        picture.content = MakeByteBlock(pictures[i]);
        resources->AddPicture({picture.path, 1}, {picture});
    }
    FileData mask;
    mask.content = MakeByteBlock(noise);
    resources->AddGuidFile(ParseGuid(u"{11111111-2222-3333-4444-555555555555}"), u"broken mask", mask);
    document.resources = resources;
    return SaveSceneDocument(document);
}

TEST(PlayerWarnings, EachPictureThatDoesNotDecodeIsNamedOnceAndPlayGoesOn) {
    TemporaryDirectory directory;
    const std::string document = directory / "damaged.scene";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(document, DamagedPicturesDocument(), error)) << error;
    const std::vector<std::string> render = {"render", document, "-o", directory / "f-%d.png", "--frames", "3",
                                             "--size", "64x48"};
    const ProgramResult run = RunProgram(LUMORAPLAY_BINARY, render, Headless());
    EXPECT_EQ(run.status, 0) << run.err;
    auto lines = run.ErrorLines();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("lumoraplay: rendered "); });  // progress
    EXPECT_EQ(lines.size(), 4u) << run.err;
    for (const char* named : {"\"picture-1.png\" #1", "\"picture-2.png\" #1", "\"picture-3.png\" #1",
                              "mask {11111111-2222-3333-4444-555555555555}"}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(named) != std::string::npos; }),
                  1)
            << named << " in\n" << run.err;
    }
    EXPECT_EQ(run.err.find("picture-0.png"), std::string::npos) << run.err;

    auto quiet = render;
    quiet.push_back("--quiet");
    const ProgramResult silent = RunProgram(LUMORAPLAY_BINARY, quiet, Headless());
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.err, "");
}

}  // namespace
