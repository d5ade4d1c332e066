#include "sample_scene.h"

#include <string>

#include "demo/demo_assets.h"
#include "document/guid.h"
#include "effects/waves_effect.h"
#include "generators/sprites/lightning_generator.h"
#include "generators/sprites/rain_generator.h"
#include "platform/image/picture_writer.h"
#include "platform/resources/resource_library.h"
#include "scene/scene_document.h"

namespace {

constexpr std::uint32_t kPictureWidth = 1600;
constexpr std::uint32_t kPictureHeight = 1200;
constexpr std::uint32_t kMaskWidth = 400;
constexpr std::uint32_t kMaskHeight = 300;
constexpr std::int64_t kPictureStamp = 1233449588;  // the photograph's modification time
constexpr std::int32_t kRainStreak = 17;
constexpr std::int32_t kLightningBolt = 30;
constexpr std::int32_t kWavesEffect = 77;
const WideString kLibrary = u"common_res.dll";
const WideString kPicturePath = u"C:\\Documents and Settings\\Owner\\My Documents\\lake at dusk.jpg";
// The waves mask's key among the document's GUID-keyed files.
const Guid kWavesMaskId = ParseGuid(u"{5E1A7C2B-3D94-4F6E-A812-0C7B9D4E6F21}");

// Compiled Direct3D effect code: the effect header (version 9.1) and a body no device here runs.
const std::vector<std::uint8_t> kCompiledEffect = {0x01, 0x09, 0xFF, 0xFE, 0x5C, 0x00, 0x00, 0x00,
                                                   0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};

std::span<const std::uint8_t> LibraryBytes(const platform::ResourcePack& library, std::string_view type,
                                           std::int32_t number) {
    const auto bytes = library.Find(type, static_cast<std::uint32_t>(number));
    if (!bytes) {
        throw std::runtime_error("common_res.dll has no " + std::string(type) + " resource " + std::to_string(number));
    }
    return *bytes;
}

ResourceFile LibraryFile(std::int32_t number, std::span<const std::uint8_t> bytes) {
    ResourceFile file;
    file.resourceId = number;
    file.library = kLibrary;
    file.content = MakeByteBlock(bytes);
    return file;
}

void LinkLibraryImage(PictureLink& link, std::int32_t number) {
    link.name = kLibrary;
    link.stamp = number;
}

// The view rectangle in pixels of the picture and normalised to it.
void SetView(ViewGenerator& generator, std::int32_t right, std::int32_t bottom) {
    generator.viewRect.right.StoredValue() = right;
    generator.viewRect.bottom.StoredValue() = bottom;
    generator.x1 = static_cast<float>(right) / static_cast<float>(kPictureWidth);
    generator.y1 = static_cast<float>(bottom) / static_cast<float>(kPictureHeight);
}

std::unique_ptr<Generator> WaveBrush() {
    auto waves = std::make_unique<WavesEffect>();  // amplitude 50, wavelength 50, angle 0, speed 25
    waves->name = u"Wave brush";
    waves->maskId = kWavesMaskId;
    waves->maskIdText = FormatGuid(waves->maskId);
    return waves;
}

std::unique_ptr<Generator> LightningBolt() {
    auto bolt = std::make_unique<LightningGenerator>();
    bolt->name = u"Lighting bolt 3";
    SetView(*bolt, 1600, 600);
    bolt->size.StoredValue() = 500;
    bolt->colour.StoredValue() = 0x00FF8080;  // red 0x80, green 0x80, blue 0xFF
    LinkLibraryImage(bolt->image, kLightningBolt);
    LinkLibraryImage(bolt->overlay, kLightningBolt);
    return bolt;
}

std::unique_ptr<Generator> Rain() {
    auto rain = std::make_unique<RainGenerator>();
    rain->name = u"Rain";
    SetView(*rain, 1600, 1200);
    rain->count.StoredValue() = 50;
    rain->size.StoredValue() = 100;
    rain->transparency.SetValue(68);
    rain->phaseSpeed = 10.0f;
    rain->scaleMin = 0.5f;
    LinkLibraryImage(rain->image, kRainStreak);
    return rain;
}

std::shared_ptr<ResourceRecord> Resources(const platform::ResourcePack& library, const SampleSceneOptions& options) {
    auto resources = std::make_shared<ResourceRecord>();
    ResourceFile photograph;
    photograph.path = kPicturePath;
    photograph.content = MakeByteBlock(platform::image::EncodeJpeg(
        kPictureWidth, kPictureHeight, LandscapePixels(kPictureWidth, kPictureHeight), 90));
    resources->AddPicture({kPicturePath, kPictureStamp}, {photograph});
    for (const std::int32_t number : {kRainStreak, kLightningBolt}) {
        resources->AddPicture({kLibrary, number}, {LibraryFile(number, LibraryBytes(library, platform::kTypeDds, number))});
    }
    if (!options.waves) return resources;
    const auto effect = options.compiledWavesEffect ? std::span<const std::uint8_t>(kCompiledEffect)
                                                    : LibraryBytes(library, platform::kTypeRcData, kWavesEffect);
    resources->AddOtherFile({kLibrary, kWavesEffect}, {LibraryFile(kWavesEffect, effect)});
    FileData mask;
    mask.content = MakeByteBlock(LakeMaskDds(kMaskWidth, kMaskHeight));
    resources->AddGuidFile(kWavesMaskId, u"Wave brush", mask);
    return resources;
}

}  // namespace

std::vector<std::uint8_t> SampleSceneDocument(const SampleSceneOptions& options) {
    std::string reason;
    const auto library = platform::OpenResourceLibrary("common_res.dll", reason);
    if (!library) throw std::runtime_error("the sample scene needs common_res.dll: " + reason);

    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Slide 0";
    slide->layer = std::make_shared<PictureLayer>();
    slide->layer->imageLink.name = kPicturePath;
    slide->layer->imageLink.stamp = kPictureStamp;
    if (options.waves) slide->generators.push_back(WaveBrush());
    slide->generators.push_back(LightningBolt());
    slide->generators.push_back(Rain());

    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.slideShow->slides.push_back(slide);
    document.resources = Resources(*library, options);
    return SaveSceneDocument(document);
}
