// Writes the demo scene's generated files into DIRECTORY, under the names its description
// (assets/demo/scene.json) gives them: the pictures as JPEG, the masks as DDS, the music as WAV.
// Usage: make_demo_assets DIRECTORY
#include <iostream>
#include <string>
#include <vector>

#include "demo/demo_assets.h"
#include "platform/files/file_io.h"
#include "platform/image/picture_writer.h"

namespace {

constexpr int kJpegQuality = 90;
// The lake mask at a quarter of the picture's size: the waves effect samples it smoothly.
constexpr std::uint32_t kLakeMaskWidth = 400;
constexpr std::uint32_t kLakeMaskHeight = 300;

std::vector<std::uint8_t> Jpeg(const std::vector<std::uint8_t>& rgba, std::uint32_t width = kDemoPictureWidth,
                               std::uint32_t height = kDemoPictureHeight) {
    return platform::image::EncodeJpeg(width, height, rgba, kJpegQuality);
}

struct DemoFile {
    const char* name;
    std::vector<std::uint8_t> (*bytes)();
};

constexpr DemoFile kDemoFiles[] = {
    {"demo-landscape.jpg", [] { return Jpeg(LandscapePixels(kDemoPictureWidth, kDemoPictureHeight)); }},
    {"demo-landscape-small.jpg",
     [] { return Jpeg(LandscapePixels(kDemoSmallWidth, kDemoSmallHeight), kDemoSmallWidth, kDemoSmallHeight); }},
    {"demo-lake-mask.dds", [] { return LakeMaskDds(kLakeMaskWidth, kLakeMaskHeight); }},
    {"demo-night-pond.jpg", [] { return Jpeg(NightPondPixels(kDemoPictureWidth, kDemoPictureHeight)); }},
    {"demo-autumn-garden.jpg", [] { return Jpeg(AutumnGardenPixels()); }},
    {"demo-night-fire.jpg", [] { return Jpeg(NightFirePixels(kDemoPictureWidth, kDemoPictureHeight)); }},
    {"demo-mountain-lake.jpg", [] { return Jpeg(MountainLakePixels(kDemoPictureWidth, kDemoPictureHeight)); }},
    {"demo-lake-ripples.dds", LakeRipplesDds},
    {"demo-pond.jpg", [] { return Jpeg(PondPixels(kDemoPictureWidth, kDemoPictureHeight)); }},
    {"demo-theme.wav", DemoMusicWav},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo_assets DIRECTORY\n";
        return 2;
    }
    for (const DemoFile& file : kDemoFiles) {
        std::string error;
        if (!platform::WriteWholeFile(std::string(argv[1]) + "/" + file.name, file.bytes(), error)) {
            std::cerr << "make_demo_assets: " << error << '\n';
            return 1;
        }
    }
    return 0;
}
