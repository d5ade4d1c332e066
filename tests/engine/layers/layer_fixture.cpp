#include "engine/layers/layer_fixture.h"

#include <cstdlib>

#include "platform/image/picture_writer.h"
#include "scene/scene_document.h"

namespace layer_test {

Rgb At(const platform::image::DecodedImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

int Difference(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

Picture Uniform(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    return effect_scene::MakePicture(width, height, [colour](std::uint32_t, std::uint32_t) { return colour; });
}

std::vector<std::uint8_t> LayerDocumentBytes(std::shared_ptr<PictureLayer> layer, const Picture& picture,
                                             const std::vector<NamedPicture>& morePictures) {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.resources = std::make_shared<ResourceRecord>();
    const auto add = [&](const std::u16string& path, const Picture& content) {
        ResourceFile file;
        file.path = path;
        file.content = MakeByteBlock(platform::image::EncodePng(content.width, content.height, content.rgba));
        document.resources->AddPicture({file.path, 1}, {file});
        return file;
    };
    const ResourceFile file = add(u"picture.png", picture);
    for (const NamedPicture& more : morePictures) add(more.path, more.picture);
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Layer";
    layer->imageLink.name = file.path;
    layer->imageLink.stamp = 1;
    slide->layer = std::move(layer);
    document.slideShow->slides.push_back(slide);
    return SaveSceneDocument(document);
}

const std::vector<platform::gfx::DrawRecord>& LayerTest::Frame(float time) {
    context_.time = time;
    slide_->Update(context_);
    ColourQuad fade;
    device_->BeginScene();
    device_->Clear(platform::gfx::ClearFlags::Target, 0xff000000u, 1.0f, 0);
    slide_->Render(context_, fade);
    device_->EndScene();
    return Device().Draws();
}

}  // namespace layer_test
