#pragma once
// Layer variants as the player runs them, on the null device: a document of one slide whose layer
// is the variant under test, over a generated picture, read back from its bytes, prepared,
// activated and switched to stretch mode; frames are updated and rendered at given times. The
// shared library the layers fall back on is the build's own.

#include <memory>
#include <string>
#include <vector>

#include "layers/picture_layer.h"
#include "platform/gfx/device_null.h"
#include "support/effect_scenes.h"
#include "support/null_device_test.h"
#include "platform/image/decoded_image.h"

namespace layer_test {

using effect_scene::Picture;

// The size of the headless renders of the layers' pixel tests.
inline constexpr std::uint32_t kRenderWidth = 320;
inline constexpr std::uint32_t kRenderHeight = 240;

struct Rgb {
    int r, g, b;
};

// A pixel of a rendered frame.
Rgb At(const platform::image::DecodedImage& image, std::uint32_t x, std::uint32_t y);
// The sum of the three channels' differences.
int Difference(const Rgb& a, const Rgb& b);

// A uniform picture of colour 0xRRGGBB.
Picture Uniform(std::uint32_t width, std::uint32_t height, std::uint32_t colour);

// A picture the document holds besides the layer's own, linked by `path` and stamp 1.
struct NamedPicture {
    std::u16string path;
    Picture picture;
};

// The bytes of a document of one slide with `layer` showing `picture`.
std::vector<std::uint8_t> LayerDocumentBytes(std::shared_ptr<PictureLayer> layer, const Picture& picture,
                                             const std::vector<NamedPicture>& morePictures = {});

class LayerTest : public test_support::NullDeviceTest<400, 300> {
protected:
    // Reads the document and returns its layer, not yet prepared.
    template <class Layer>
    Layer& Load(std::shared_ptr<Layer> layer, const Picture& picture) {
        LoadDocument(LayerDocumentBytes(std::move(layer), picture));
        slide_ = document_.slideShow->slides.front().get();
        return dynamic_cast<Layer&>(*slide_->layer);
    }
    // Prepares and activates the slide as the player does, stretching its layer.
    void Start() {
        slide_->Prepare(context_);
        slide_->Activate(context_);
        slide_->layer->SetStretch(context_, true);
    }
    template <class Layer>
    Layer& Play(std::shared_ptr<Layer> layer, const Picture& picture) {
        Layer& loaded = Load(std::move(layer), picture);
        Start();
        return loaded;
    }
    // Updates to `time` (seconds) and renders; returns the draws of the frame.
    const std::vector<platform::gfx::DrawRecord>& Frame(float time);
    platform::gfx::NullGfxDevice& Device() { return static_cast<platform::gfx::NullGfxDevice&>(*device_); }

    Slide* slide_ = nullptr;
};

}  // namespace layer_test
