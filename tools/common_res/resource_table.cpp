#include "common_res/resource_table.h"

#include <string>

#include "common_res/butterfly.h"
#include "common_res/clock_pictures.h"
#include "common_res/code_glyphs.h"
#include "common_res/flame_pictures.h"
#include "common_res/glass_ball.h"
#include "common_res/landscape.h"
#include "common_res/leaf.h"
#include "common_res/mesh_models.h"
#include "common_res/rain_and_lightning.h"
#include "common_res/scene_sprites.h"
#include "common_res/x_mesh_writer.h"
#include "document/archive_writer.h"
#include "document/field_walk.h"
#include "platform/image/picture_writer.h"
#include "platform/image/tga_writer.h"

namespace common_res {

namespace {

template <Canvas (*Make)()>
std::vector<std::uint8_t> Png() {
    const Canvas canvas = Make();
    return platform::image::EncodePng(static_cast<std::uint32_t>(canvas.Width()),
                                      static_cast<std::uint32_t>(canvas.Height()), canvas.Rgba8());
}

template <Canvas (*Make)()>
std::vector<std::uint8_t> Tga() {
    const Canvas canvas = Make();
    return platform::image::EncodeTga(static_cast<std::uint32_t>(canvas.Width()),
                                      static_cast<std::uint32_t>(canvas.Height()), canvas.Rgba8());
}

template <XMesh (*Make)()>
std::vector<std::uint8_t> XFile() {
    const std::string text = WriteXFile(Make());
    return {text.begin(), text.end()};
}

// An animated picture: the frame times, then one record per frame carrying its PNG bytes.
template <std::vector<Canvas> (*Make)(), const float* kSeconds>
std::vector<std::uint8_t> FrameArchive() {
    std::vector<float> times;
    std::vector<ResourceFile> frames;
    for (const Canvas& canvas : Make()) {
        ResourceFile frame;
        frame.path = FromUtf8("frame" + std::to_string(frames.size()) + ".png");
        frame.content = MakeByteBlock(platform::image::EncodePng(static_cast<std::uint32_t>(canvas.Width()),
                                                                 static_cast<std::uint32_t>(canvas.Height()),
                                                                 canvas.Rgba8()));
        frames.push_back(std::move(frame));
        times.push_back(*kSeconds);
    }
    std::vector<std::uint8_t> bytes;
    ArchiveWriter archive(bytes);
    FieldWalk walk(archive, FieldWalk::Direction::Write);
    walk.FloatList("frameTimes", times);
    walk.ResourceList("frames", frames);
    return bytes;
}

// Sprites that documents carry as TGA copies are TGA here too; the rest are PNG.
constexpr StockResource kStock[] = {
    {5, "landscape, the picture layer's and glass ball's default picture", Png<Landscape>},
    {6, "butterfly body picture", Png<ButterflyBody>},
    {7, "flame band", Png<FlameBand>},
    {8, "flame noise", Png<FlameNoise>},
    {17, "rain streak", Tga<RainStreak>},
    {30, "lightning bolt", Tga<LightningBolt>},
    {40, "code glyph strip", Png<CodeGlyphStrip>},
    {58, "glass ball highlight", Png<BallHighlight>},
    {59, "glass ball reflection", Png<BallReflection>},
    {60, "glass ball stand", Png<BallStand>},
    {62, "heat shimmer bump map", Png<HeatBumpMap>},
    {68, "butterfly body mesh", XFile<ButterflyBodyMesh>},
    {69, "butterfly wing mesh", XFile<ButterflyWingMesh>},
    {70, "clock disc mesh", XFile<ClockDiscMesh>},
    {71, "clock dial", Png<ClockDial>},
    {72, "clock hands", Png<ClockHands>},
    {90, "butterfly wing picture", Png<ButterflyWing>},
    {91, "falling leaf mesh", XFile<LeafMesh>},
    {92, "falling leaf picture", Png<AutumnLeaf>},
    {120, "fish, facing right", Png<Fish>},
    {121, "bird, facing right", Png<Bird>},
    {122, "will-o'-the-wisp", Png<Wisp>},
    {123, "glint", Png<Glint>},
    {124, "fog puff", Png<FogPuff>},
    {125, "light beam", Png<LightBeam>},
    {126, "grass blade", Png<GrassBlade>},
    {127, "flower", Png<Flower>},
    {128, "candle flame, animated", FrameArchive<CandleFlameFrames, &kCandleFrameSeconds>},
};

}  // namespace

std::span<const StockResource> StockResources() { return kStock; }

}  // namespace common_res
