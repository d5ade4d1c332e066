#include "demo/landscape_generators.h"

#include "demo/demo_assets.h"
#include "effects/waves_effect.h"
#include "generators/sprites/lightning_generator.h"
#include "generators/sprites/rain_generator.h"
#include "platform/image/dds_writer.h"

namespace {

constexpr std::int32_t kRainStreak = 17;    // shared library picture, 32 x 256
constexpr std::int32_t kLightningBolt = 30; // shared library picture, 256 x 512
const WideString kLibrary = u"common_res.dll";

// The view rectangle as pixels of the 1600 x 1200 picture and normalised to it.
void SetView(ViewGenerator& generator, std::int32_t right, std::int32_t bottom) {
    generator.viewRect.right.StoredValue() = right;
    generator.viewRect.bottom.StoredValue() = bottom;
    generator.x1 = static_cast<float>(right) / 1600.0f;
    generator.y1 = static_cast<float>(bottom) / 1200.0f;
}

void LinkImage(PictureLink& link, std::int32_t number) {
    link.name = kLibrary;
    link.stamp = number;
}

std::unique_ptr<Generator> Rain() {
    auto rain = std::make_unique<RainGenerator>();
    rain->name = u"Rain";
    SetView(*rain, 1600, 1200);
    rain->count.StoredValue() = 180;
    rain->size.StoredValue() = 110;
    rain->transparency.SetValue(45);
    rain->colour.StoredValue() = 0x00F0E8E0;  // a cool white: blue above red
    rain->phaseSpeed = 6.0f;                  // drops flicker in and out, a few times a second
    rain->scaleMin = 0.45f;
    rain->scaleMax = 1.0f;
    LinkImage(rain->image, kRainStreak);
    return rain;
}

std::unique_ptr<Generator> LightningBolt() {
    auto bolt = std::make_unique<LightningGenerator>();
    bolt->name = u"Lightning bolt";
    SetView(*bolt, 1600, 600);  // the sky, above the mountains
    bolt->count.StoredValue() = 1;
    bolt->size.StoredValue() = 520;
    bolt->colour.StoredValue() = 0x00FF9090;  // bluish white
    LinkImage(bolt->image, kLightningBolt);
    LinkImage(bolt->overlay, kLightningBolt);
    return bolt;
}

// Gentle waves rolling towards the shore: fronts nearly level, pixels displaced up and down.
std::unique_ptr<Generator> LakeWaves() {
    auto waves = std::make_unique<WavesEffect>();
    waves->name = u"Lake waves";
    waves->amplitude.SetValue(12);   // 0.003 of the picture: a few pixels
    waves->wavelength.SetValue(30);  // 0.016 of the picture
    waves->angle.SetValue(85);
    waves->normalMode.SetValue(1);
    waves->maskId = DemoLakeMaskGuid();
    waves->maskIdText = FormatGuid(waves->maskId);
    return waves;
}

}  // namespace

Guid DemoLakeMaskGuid() { return ParseGuid(u"{5E1A7C2B-3D94-4F6E-A812-0C7B9D4E6F21}"); }

std::vector<std::uint8_t> DemoLakeMask(std::uint32_t width, std::uint32_t height) {
    return platform::image::EncodeDds(width, height, platform::image::DdsWriteFormat::A8R8G8B8,
                                      LakeMaskPixels(width, height));
}

std::vector<std::unique_ptr<Generator>> DemoWeatherGenerators() {
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(Rain());
    generators.push_back(LightningBolt());
    generators.push_back(LakeWaves());
    return generators;
}
