#include "support/effect_scenes.h"

#include "engine/platform/effect/effect_pixel_fixture.h"
#include "platform/image/picture_writer.h"
#include "scene/scene_document.h"

namespace effect_scene {
namespace {

const WideString kLibrary = u"common_res.dll";

// White, opaque in columns [x0, x1) and rows [y0, y1), transparent elsewhere.
std::vector<std::uint8_t> BlockMask(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
    std::vector<std::uint8_t> rgba(std::size_t{kMaskSize} * kMaskSize * 4, 255);
    for (std::uint32_t y = 0; y < kMaskSize; ++y) {
        for (std::uint32_t x = 0; x < kMaskSize; ++x) {
            rgba[(std::size_t{y} * kMaskSize + x) * 4 + 3] = (x >= x0 && x < x1 && y >= y0 && y < y1) ? 255 : 0;
        }
    }
    return platform::image::EncodePng(kMaskSize, kMaskSize, rgba);
}

void AddMask(ResourceRecord& resources, const Guid& key, const WideString& name, std::vector<std::uint8_t> png) {
    FileData mask;
    mask.content = MakeByteBlock(std::move(png));
    resources.AddGuidFile(key, name, mask);
}

}  // namespace

Picture MakePicture(std::uint32_t width, std::uint32_t height,
                    const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour) {
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t rgb = colour(x, y);
            std::uint8_t* texel = &picture.rgba[(std::size_t{y} * width + x) * 4];
            texel[0] = static_cast<std::uint8_t>(rgb >> 16);
            texel[1] = static_cast<std::uint8_t>(rgb >> 8);
            texel[2] = static_cast<std::uint8_t>(rgb);
            texel[3] = 255;
        }
    }
    return picture;
}

std::vector<std::uint8_t> EffectSceneBytes(const Picture& picture,
                                           std::vector<std::unique_ptr<Generator>> generators,
                                           const EffectFileBytes& effectFile) {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.resources = std::make_shared<ResourceRecord>();
    ResourceFile file;
    file.path = u"picture.png";
    file.content = MakeByteBlock(platform::image::EncodePng(picture.width, picture.height, picture.rgba));
    document.resources->AddPicture({file.path, 1}, {file});
    for (const int number : {75, 76, 77}) {
        ResourceFile effect;
        effect.resourceId = number;
        effect.library = kLibrary;
        effect.content = MakeByteBlock(effectFile ? effectFile(number) : effect_test::ShippedEffectBytes(number));
        document.resources->AddOtherFile({kLibrary, number}, {effect});
    }
    AddMask(*document.resources, kLeftHalfMask, u"left half", BlockMask(0, 0, kMaskSize / 2, kMaskSize));
    AddMask(*document.resources, kRightHalfMask, u"right half", BlockMask(kMaskSize / 2, 0, kMaskSize, kMaskSize));
    AddMask(*document.resources, kCornerBlockMask, u"corner block", BlockMask(40, 36, 60, kMaskSize));

    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Effects";
    slide->layer = std::make_shared<PictureLayer>();
    slide->layer->imageLink.name = file.path;
    slide->layer->imageLink.stamp = 1;
    slide->generators = std::move(generators);
    document.slideShow->slides.push_back(slide);
    return SaveSceneDocument(document);
}

void UseMask(ScreenEffect& effect, const Guid& mask) {
    effect.maskId = mask;
    effect.maskIdText = FormatGuid(mask);
}

}  // namespace effect_scene
