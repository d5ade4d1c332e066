#include "two_megabyte_document.h"

#include "scene/scene_document.h"

std::vector<std::uint8_t> TwoMegabyteDocument() {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    auto resources = std::make_shared<ResourceRecord>();
    auto picture = [](std::size_t size, std::uint8_t seed) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
        return MakeByteBlock(bytes);
    };
    ResourceFile photo;
    photo.path = u"C:\\pictures\\a photograph of a lake at dusk.jpg";
    photo.content = picture(1900 * 1024, 1);
    resources->AddPicture({photo.path, 1233449588}, {photo});
    for (std::int32_t number : {17, 30, 5}) {
        ResourceFile library;
        library.resourceId = number;
        library.library = u"common_res.dll";
        library.content = picture(48 * 1024, static_cast<std::uint8_t>(number));
        resources->AddPicture({library.library, number}, {library});
    }
    document.resources = resources;
    return SaveSceneDocument(document);
}
