#include "demo/demo_slides.h"

#include "platform/image/picture_writer.h"

namespace {

constexpr DemoSlideMaker kSlides[] = {
    {"lake at dusk", LandscapeSlide},
    {"mountain lake", MountainLakeSlide},
    {"pond", PondSlide},
};

}  // namespace

std::span<const DemoSlideMaker> DemoSlides() { return kSlides; }

void AddDemoPicture(ResourceRecord& resources, PictureLink& link, const WideString& path, std::uint32_t width,
                    std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    ResourceFile picture;
    picture.path = path;
    picture.content = MakeByteBlock(platform::image::EncodeJpeg(width, height, rgba, 90));
    resources.AddPicture({picture.path, kDemoAssetStamp}, {picture});
    link.name = path;
    link.stamp = kDemoAssetStamp;
}
