// The lake at dusk: rain, a lightning bolt and a rippling lake over our generated landscape.

#include "demo/demo_assets.h"
#include "demo/demo_slides.h"
#include "demo/landscape_generators.h"

namespace {

constexpr std::uint32_t kMaskWidth = 400;  // a quarter of the picture: the mask is sampled smoothly
constexpr std::uint32_t kMaskHeight = 300;

}  // namespace

std::shared_ptr<Slide> LandscapeSlide(ResourceRecord& resources) {
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Lake at dusk";
    slide->layer = std::make_shared<PictureLayer>();
    AddDemoPicture(resources, slide->layer->imageLink, u"demo-landscape.jpg", kDemoPictureWidth, kDemoPictureHeight,
                   LandscapePixels(kDemoPictureWidth, kDemoPictureHeight));
    FileData lakeMask;
    lakeMask.path = u"demo-lake-mask.dds";
    lakeMask.content = MakeByteBlock(DemoLakeMask(kMaskWidth, kMaskHeight));
    resources.AddGuidFile(DemoLakeMaskGuid(), u"Lake waves", lakeMask);
    slide->generators = DemoWeatherGenerators();
    return slide;
}
