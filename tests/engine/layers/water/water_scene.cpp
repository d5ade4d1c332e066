/*
 * Builds scene documents in memory and plays them back. One helper saves a picture and a layer as
 * a one-slide document, another encodes a bump map as a file that can be passed along as one of
 * that document's guid files, and the last loads document bytes into a headless player and reads
 * chosen frames back. Scenes reach the player only as saved bytes, so a test that uses both ends
 * goes through saving and loading as well as drawing.
 */
#include "engine/layers/water/water_scene.h"

#include <gtest/gtest.h>

#include "app/player/player.h"
#include "platform/image/dds_writer.h"
#include "platform/image/picture_writer.h"
#include "scene/scene_document.h"

namespace water_test {

std::vector<std::uint8_t> LayerSceneBytes(std::shared_ptr<PictureLayer> layer, const Picture& picture,
                                          std::vector<GuidFile> guidFiles) {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.resources = std::make_shared<ResourceRecord>();
    ResourceFile file;
    file.path = u"water.png";
    file.content = MakeByteBlock(platform::image::EncodePng(picture.width, picture.height, picture.rgba));
    document.resources->AddPicture({file.path, 1}, {file});
    for (GuidFile& entry : guidFiles) document.resources->AddGuidFile(entry.guid, u"bump map", std::move(entry.file));
    // The link repeats the path and the stamp 1 that the picture was added under, so both places
    // must change together.
    layer->imageLink.name = file.path;
    layer->imageLink.stamp = 1;
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Water";
    slide->layer = std::move(layer);
    document.slideShow->slides.push_back(slide);
    return SaveSceneDocument(document);
}

FileData BumpMapFile(std::uint32_t width, std::uint32_t height,
                     const std::function<std::pair<std::int8_t, std::int8_t>(std::uint32_t, std::uint32_t)>& texel) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto [du, dv] = texel(x, y);
            // The cast keeps the bit pattern of a signed offset: -1 is stored as 255.
            pixels.push_back(static_cast<std::uint8_t>(du));
            pixels.push_back(static_cast<std::uint8_t>(dv));
        }
    }
    FileData file;
    file.path = u"bump.dds";
    file.content = MakeByteBlock(platform::image::EncodeDds(width, height, platform::image::DdsWriteFormat::V8U8, pixels));
    return file;
}

std::vector<Frame> PlayFrames(const std::vector<std::uint8_t>& document, std::uint32_t width, std::uint32_t height,
                              double fps, const std::vector<int>& wanted) {
    PlayerSettings settings = PlayerInNewWindow({.width = width, .height = height, .headless = true});
    settings.fixedFramesPerSecond = fps;
    Player player(settings);
    std::string error;
    std::vector<Frame> frames;
    if (!player.StartGraphics(error)) {
        ADD_FAILURE() << error;
        return frames;
    }
    player.LoadScene(document);
    int drawn = 0;
    // `drawn` carries over from one wanted number to the next, so the list must ascend: {2, 3, 10}
    // draws 2, then 1, then 7 frames. A number already passed would read the latest frame again.
    for (const int number : wanted) {
        while (drawn < number) {
            EXPECT_TRUE(player.RenderFrame());
            ++drawn;
        }
        Frame frame;
        EXPECT_TRUE(player.ReadFrame(frame.rgba, frame.width, frame.height));
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace water_test
