#include "support/scene_fixtures.h"

#include "platform/image/picture_writer.h"
#include "support/test_items.h"

std::vector<std::uint8_t> QuadrantPixels(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t colour = kQuadrantColours[(y * 2 >= height ? 2 : 0) + (x * 2 >= width ? 1 : 0)];
            std::uint8_t* texel = &rgba[(std::size_t{y} * width + x) * 4];
            texel[0] = static_cast<std::uint8_t>(colour >> 16);
            texel[1] = static_cast<std::uint8_t>(colour >> 8);
            texel[2] = static_cast<std::uint8_t>(colour);
            texel[3] = 0xFF;
        }
    }
    return rgba;
}

std::vector<std::uint8_t> SolidPixels(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    for (std::size_t texel = 0; texel < rgba.size(); texel += 4) {
        rgba[texel] = static_cast<std::uint8_t>(colour >> 16);
        rgba[texel + 1] = static_cast<std::uint8_t>(colour >> 8);
        rgba[texel + 2] = static_cast<std::uint8_t>(colour);
        rgba[texel + 3] = 0xFF;
    }
    return rgba;
}

SceneDocument MakePictureDocument(const std::vector<SlideSetup>& setups) {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.resources = std::make_shared<ResourceRecord>();
    for (std::size_t i = 0; i < setups.size(); ++i) {
        const SlideSetup& setup = setups[i];
        const WideString path = u"picture-" + FromUtf8(std::to_string(i)) + u".png";
        ResourceFile picture;
        picture.path = path;
        const std::vector<std::uint8_t> pixels = setup.colour ? SolidPixels(setup.pictureWidth, setup.pictureHeight, *setup.colour)
                                                              : QuadrantPixels(setup.pictureWidth, setup.pictureHeight);
        picture.content = MakeByteBlock(platform::image::EncodePng(setup.pictureWidth, setup.pictureHeight, pixels));
        document.resources->AddPicture({path, 1}, {picture});

        auto slide = std::make_shared<Slide>();
        slide->fadeIn.StoredValue() = setup.fadeIn;
        slide->fadeOut.StoredValue() = setup.fadeOut;
        slide->showTime.StoredValue() = setup.showTime;
        slide->name.StoredValue() = u"Slide " + FromUtf8(std::to_string(i));
        slide->layer = std::make_shared<PictureLayer>();
        slide->layer->imageLink.name = path;
        slide->layer->imageLink.stamp = 1;
        for (std::size_t r = 0; r < setup.readers.size(); ++r) {
            auto generator = std::make_unique<TestGenerator>();
            generator->name = u"object " + FromUtf8(std::to_string(r));
            generator->readsBackground = setup.readers[r];
            slide->generators.push_back(std::move(generator));
        }
        document.slideShow->slides.push_back(slide);
    }
    return document;
}

std::vector<std::uint8_t> PictureDocumentBytes(const std::vector<SlideSetup>& slides) {
    SceneDocument document = MakePictureDocument(slides);
    return SaveSceneDocument(document);
}

std::shared_ptr<AudioItem> MusicItem(const std::vector<std::uint8_t>& bytes, std::u16string path) {
    auto item = std::make_shared<AudioItem>();
    item->file.path = std::move(path);
    item->file.content = MakeByteBlock(bytes);
    return item;
}

SceneDocument MakePictureDocumentWithMusic(const std::vector<std::shared_ptr<AudioItem>>& music,
                                           const SlideSetup& slide) {
    SceneDocument document = MakePictureDocument({slide});
    document.slideShow->audioItems = music;
    return document;
}

std::vector<std::uint8_t> PictureWithMusicBytes(const std::vector<std::shared_ptr<AudioItem>>& music,
                                                const SlideSetup& slide) {
    SceneDocument document = MakePictureDocumentWithMusic(music, slide);
    return SaveSceneDocument(document);
}
