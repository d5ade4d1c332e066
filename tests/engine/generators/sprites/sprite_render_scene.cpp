/*
 * Builds scene documents in memory for the sprite render tests and turns rendered images into
 * frames that can be examined. Test pictures start as raw RGBA pixels, are encoded as TGA and are
 * stored in the document's resources under their path and a common stamp; links find them by the
 * same pair. SpriteDocument joins these resources with one slide that holds a dark picture layer
 * and the given generators, and returns the saved bytes. RenderFrames passes such bytes to the
 * renderer and moves the resulting pixels into Frame objects.
 */
#include "engine/generators/sprites/sprite_render_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "layers/picture_layer.h"
#include "platform/image/tga_writer.h"
#include "scene/scene_document.h"

namespace sprite_render {

namespace {

constexpr std::int64_t kStamp = 1;  // every picture a test document carries

std::vector<std::uint8_t> Pixels(std::uint32_t width, std::uint32_t height, std::uint32_t left, std::uint32_t right) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Doubling x avoids rounding the middle; with an odd width the middle column goes to
            // the left colour, so a width of 5 gives 3 left and 2 right.
            const std::uint32_t colour = 2 * x < width ? left : right;
            auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Takes the bytes from the top down: 0xFF0000FF is written as FF, 00, 00, FF, which is
            // opaque red in RGBA order on any machine.
            for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(colour >> (24 - 8 * c));
        }
    }
    return rgba;
}

ResourceFile Embedded(const SpritePicture& picture) {
    ResourceFile file;
    file.path = picture.path;
    file.content = MakeByteBlock(platform::image::EncodeTga(picture.width, picture.height, picture.rgba));
    return file;
}

}  // namespace

// Name and stamp together have to equal the key given to AddPicture in SpriteDocument, or the link
// finds no picture.
void SpritePicture::LinkTo(PictureLink& link) const {
    link.name = path;
    link.stamp = kStamp;
}

SpritePicture SolidPicture(const char16_t* path, std::uint32_t width, std::uint32_t height, std::uint32_t rgba) {
    return {path, width, height, Pixels(width, height, rgba, rgba)};
}

SpritePicture HalvesPicture(const char16_t* path, std::uint32_t width, std::uint32_t height, std::uint32_t left,
                            std::uint32_t right) {
    return {path, width, height, Pixels(width, height, left, right)};
}

void LinkLibraryPicture(PictureLink& link, std::int32_t number) {
    link.name = u"common_res.dll";
    // For a library picture the stamp field carries the picture number instead of kStamp.
    link.stamp = number;
}

std::vector<std::uint8_t> SpriteDocument(std::uint32_t width, std::uint32_t height,
                                         std::vector<std::unique_ptr<Generator>> generators,
                                         const std::vector<SpritePicture>& pictures) {
    auto resources = std::make_shared<ResourceRecord>();
    // Every colour channel is 0x0C = 12, well below the default threshold of 40 in Lit, so the
    // bare background never counts as lit.
    const SpritePicture background = SolidPicture(u"dark.tga", width, height, 0x0C0C0CFFu);
    for (const auto& picture : pictures) resources->AddPicture({picture.path, kStamp}, {Embedded(picture)});
    resources->AddPicture({background.path, kStamp}, {Embedded(background)});

    auto layer = std::make_shared<PictureLayer>();
    background.LinkTo(layer->imageLink);
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Sprites";
    slide->layer = layer;
    // The slide takes over the generators, and their order in the vector is kept.
    slide->generators = std::move(generators);

    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.slideShow->slides.push_back(slide);
    document.resources = resources;
    return SaveSceneDocument(document);
}

bool Frame::Lit(int x, int y, int threshold) const {
    return std::max({Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)}) > threshold;
}

std::vector<Frame> RenderFrames(const std::vector<std::uint8_t>& document, const RenderRequest& request) {
    std::vector<Frame> frames;
    for (auto& image : RenderDocument(document, request)) {
        frames.push_back({image.width, image.height, std::move(image.pixels)});
    }
    // A wrong count fails the test but does not stop it, so callers that index the frames need
    // their own fatal check.
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(request.frames));
    return frames;
}

}  // namespace sprite_render
