// Writes the demo document that the player carries: our own picture and music, written by our
// own writing archive. Usage: make_demo_document OUTPUT
#include <iostream>

#include "demo_assets.h"
#include "demo_generators.h"
#include "platform/files/file_io.h"
#include "platform/image/picture_writer.h"
#include "scene/scene_document.h"

namespace {

constexpr std::uint32_t kPictureWidth = 1600;
constexpr std::uint32_t kPictureHeight = 1200;
constexpr std::uint32_t kMaskWidth = 400;  // a quarter of the picture: the mask is sampled smoothly
constexpr std::uint32_t kMaskHeight = 300;
constexpr std::int64_t kAssetStamp = 1765584000;  // 2025-12-13, the stamp our generated files carry
const WideString kPicturePath = u"demo-landscape.jpg";

std::shared_ptr<AudioItem> DemoMusic() {
    auto music = std::make_shared<AudioItem>();
    music->name = u"Dusk over the lake";
    music->file.path = u"demo-theme.wav";
    music->file.content = MakeByteBlock(DemoMusicWav());
    return music;
}

std::shared_ptr<ResourceRecord> DemoResources() {
    auto resources = std::make_shared<ResourceRecord>();
    ResourceFile picture;
    picture.path = kPicturePath;
    picture.content = MakeByteBlock(platform::image::EncodeJpeg(kPictureWidth, kPictureHeight, LandscapePixels(kPictureWidth, kPictureHeight), 90));
    resources->AddPicture({picture.path, kAssetStamp}, {picture});
    FileData lakeMask;
    lakeMask.path = u"demo-lake-mask.dds";
    lakeMask.content = MakeByteBlock(DemoLakeMask(kMaskWidth, kMaskHeight));
    resources->AddGuidFile(DemoLakeMaskGuid(), u"Lake waves", lakeMask);
    return resources;
}

// The landscape with rain, a lightning bolt and the rippling lake; the only slide, so it plays for as long as the
// player runs.
std::shared_ptr<Slide> LandscapeSlide() {
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Lake at dusk";
    slide->layer = std::make_shared<PictureLayer>();
    slide->layer->imageLink.name = kPicturePath;
    slide->layer->imageLink.stamp = kAssetStamp;
    slide->generators = DemoWeatherGenerators();
    return slide;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo_document OUTPUT\n";
        return 2;
    }
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.slideShow->slides.push_back(LandscapeSlide());
    document.slideShow->audioItems.push_back(DemoMusic());
    document.resources = DemoResources();
    const auto bytes = SaveSceneDocument(document);
    std::string error;
    if (!platform::WriteWholeFile(argv[1], bytes, error)) {
        std::cerr << "make_demo_document: " << error << '\n';
        return 1;
    }
    return 0;
}
