/*
 * Holds the static table of slide makers and the shared step with which they store generated
 * pictures.
 */
#include "demo/demo_slides.h"

#include "platform/image/picture_writer.h"

namespace {

constexpr DemoSlideMaker kSlides[] = {
    {"lake at dusk", LandscapeSlide},
    {"night pond", NightPondSlide},
    {"autumn garden", AutumnGardenSlide},
    {"night fire", FlameSlide},
    {"crystal ball", GlassBallSlide},
    {"lake in code", MatrixCodeSlide},
    {"mountain lake", MountainLakeSlide},
    {"pond rings", PondSlide},
};

}  // namespace

std::span<const DemoSlideMaker> DemoSlides() { return kSlides; }

void AddDemoPicture(ResourceRecord& resources, PictureLink& link, const WideString& path, std::uint32_t width,
                    std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    link.name = path;
    link.stamp = 0;
    // The link is filled in first because its key drives this lookup. The glass ball and code
    // slides use one file name, so the later one gets its link but skips the JPEG encoding.
    if (!resources.StoredFiles(link.Key()).empty()) return;
    ResourceFile picture;
    picture.path = path;
    picture.content = MakeByteBlock(platform::image::EncodeJpeg(width, height, rgba, 90));
    resources.AddPicture(link.Key(), {picture});
}
