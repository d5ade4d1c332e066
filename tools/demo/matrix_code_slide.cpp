// The lake at dusk drawn in falling green code: the code alone, each glyph as bright as the
// picture under it.

#include "demo/demo_assets.h"
#include "demo/demo_slides.h"
#include "layers/image/matrix_code_layer.h"

std::shared_ptr<Slide> MatrixCodeSlide(ResourceRecord& resources) {
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Lake in code";
    auto layer = std::make_shared<MatrixCodeLayer>();
    AddDemoPicture(resources, layer->imageLink, kDemoSmallLandscape, kDemoSmallWidth, kDemoSmallHeight,
                   LandscapePixels(kDemoSmallWidth, kDemoSmallHeight));
    layer->cellSize.StoredValue() = 10;  // 81 x 61 glyphs
    layer->codeDensity.StoredValue() = 60;
    layer->pictureMode.StoredValue() = 1;
    layer->codeColour.StoredValue() = 0x50FF40;       // green, as documents store colours
    layer->highlightColour.StoredValue() = 0xE0FFE0;  // near white
    slide->layer = std::move(layer);
    return slide;
}
