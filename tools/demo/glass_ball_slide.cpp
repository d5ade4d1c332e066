// The lake at dusk inside a crystal ball on a wooden stand, swaying gently before a night-blue
// gradient.

#include "demo/demo_assets.h"
#include "demo/demo_slides.h"
#include "layers/image/glass_ball_layer.h"

std::shared_ptr<Slide> GlassBallSlide(ResourceRecord& resources) {
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Crystal ball";
    auto layer = std::make_shared<GlassBallLayer>();
    AddDemoPicture(resources, layer->imageLink, kDemoSmallLandscape, kDemoSmallWidth, kDemoSmallHeight,
                   LandscapePixels(kDemoSmallWidth, kDemoSmallHeight));
    layer->ballSize.StoredValue() = 60;
    layer->ballPosition.StoredValue() = {0, -40};  // lifted, so that the stand shows
    layer->showStand.StoredValue() = 1;
    layer->ballSpeed.SetValue(100);  // three times the base speed: a sway every 10.7 seconds
    layer->gradientTop.StoredValue() = 0x503020;     // night blue, as documents store colours
    layer->gradientBottom.StoredValue() = 0x080404;
    slide->layer = std::move(layer);
    return slide;
}
