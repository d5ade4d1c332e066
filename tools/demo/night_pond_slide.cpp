// A night pond: carp and will-o'-the-wisps under drifting fog, fireflies over the bank, grass and
// flowers swaying in front, a candle flame flickering on the bank, bats over the hills and
// moonbeams slanting down from the moon. The sprites are the shared library's (120 to 128).

#include <algorithm>
#include <cmath>

#include "demo/demo_slides.h"
#include "generators/sprites/bird_generator.h"
#include "generators/sprites/flower_generator.h"
#include "generators/sprites/fog_generator.h"
#include "generators/sprites/ghost_generator.h"
#include "generators/sprites/god_ray_generator.h"
#include "generators/sprites/grass_generator.h"
#include "generators/sprites/sparkle_generator.h"

namespace {

enum LibrarySprite : std::int32_t {
    kFish = 120,
    kBird = 121,
    kWisp = 122,
    kGlint = 123,
    kFogPuff = 124,
    kLightBeam = 125,
    kGrassBlade = 126,
    kFlower = 127,
    kCandleFlame = 128,
};

// Where things lie, as fractions of the picture.
constexpr float kMoonX = 0.78f, kMoonY = 0.16f, kMoonRadius = 0.045f;
constexpr float kPondX = 0.5f, kPondY = 0.78f, kPondRadiusX = 0.36f, kPondRadiusY = 0.1f;
constexpr float kHills = 0.6f;  // v of the foot of the hills

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float Ramp(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The height of the hills above their foot at u, 0..0.18 of the picture.
float HillTop(float u) {
    return 0.09f + 0.05f * std::sin(u * 7.0f + 1.0f) + 0.03f * std::sin(u * 17.0f) + 0.01f * std::sin(u * 41.0f);
}

// Stars: a few sharp points, at most one in each cell of a 160-cell-wide grid. Distances are in
// units of the picture's width: `aspect` (height over width) scales v to them.
float Star(float u, float v, float aspect) {
    constexpr float kCells = 160.0f;
    const int cx = static_cast<int>(u * kCells), cy = static_cast<int>(v * aspect * kCells);
    std::uint32_t h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    if ((h & 0xFF) > 6) return 0.0f;
    const float sx = (static_cast<float>((h >> 8) & 0xFF) / 255.0f + static_cast<float>(cx)) / kCells;
    const float sy = (static_cast<float>((h >> 16) & 0xFF) / 255.0f + static_cast<float>(cy)) / kCells;
    const float d = std::hypot(u - sx, v * aspect - sy) * 1600.0f;  // about pixels of the demo picture
    return std::exp(-d * d / 2.0f);
}

Rgb Sky(float u, float v, float aspect) {
    Rgb colour = Mix({0.02f, 0.03f, 0.09f}, {0.08f, 0.12f, 0.26f}, Ramp(0.0f, kHills, v));
    const float moon = std::hypot(u - kMoonX, (v - kMoonY) * aspect);
    colour = Mix(colour, {0.3f, 0.34f, 0.45f}, 0.6f * std::exp(-moon * moon / 0.02f));
    colour = Mix(colour, {0.96f, 0.95f, 0.86f}, Ramp(kMoonRadius, kMoonRadius - 0.003f, moon));
    const float star = Star(u, v, aspect);
    return Mix(colour, {0.9f, 0.92f, 1.0f}, star * (1.0f - Ramp(0.0f, 0.2f, 0.25f - moon)));
}

Rgb Pixel(float u, float v, float aspect) {
    const float hillTop = kHills - HillTop(u);
    if (v < hillTop) return Sky(u, v, aspect);
    const float pond = std::hypot((u - kPondX) / kPondRadiusX, (v - kPondY) / kPondRadiusY);
    if (pond < 1.0f) {
        // Dark water mirroring the sky, with the moon's glitter in a streak below it.
        const Rgb mirrored = Mix({0.03f, 0.05f, 0.12f}, {0.07f, 0.10f, 0.22f}, 1.0f - pond);
        const float glitter = std::exp(-std::pow((u - kMoonX + 0.12f) / 0.03f, 2.0f)) *
                              (0.5f + 0.5f * std::sin(v * 900.0f)) * Ramp(1.0f, 0.6f, pond);
        return Mix(mirrored, {0.7f, 0.72f, 0.62f}, 0.5f * glitter);
    }
    const float bank = Ramp(1.0f, 1.3f, pond);
    const Rgb hills = Mix({0.04f, 0.06f, 0.07f}, {0.05f, 0.09f, 0.07f}, Ramp(hillTop, kHills, v));
    const Rgb grass = Mix({0.04f, 0.10f, 0.05f}, {0.07f, 0.16f, 0.06f}, 0.5f + 0.5f * std::sin(u * 900.0f + v * 300.0f));
    return v < kHills ? hills : Mix({0.05f, 0.07f, 0.08f}, grass, bank);
}

std::vector<std::uint8_t> NightPondPixels(std::uint32_t width, std::uint32_t height) {
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgb c = Pixel((x + 0.5f) / static_cast<float>(width), (y + 0.5f) / static_cast<float>(height), aspect);
            auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            for (const float channel : {c.r, c.g, c.b}) *p++ = static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
            *p = 255;
        }
    }
    return pixels;
}

// The view rectangle, as fractions of the 1600 x 1200 picture and in its pixels.
void SetView(ViewGenerator& generator, float x0, float x1, float y0, float y1) {
    generator.x0 = x0;
    generator.x1 = x1;
    generator.y0 = y0;
    generator.y1 = y1;
    generator.viewRect.left.StoredValue() = static_cast<std::int32_t>(x0 * kDemoPictureWidth);
    generator.viewRect.right.StoredValue() = static_cast<std::int32_t>(x1 * kDemoPictureWidth);
    generator.viewRect.top.StoredValue() = static_cast<std::int32_t>(y0 * kDemoPictureHeight);
    generator.viewRect.bottom.StoredValue() = static_cast<std::int32_t>(y1 * kDemoPictureHeight);
}

// A sprite generator named `name` of `count` sprites of `size` pixels showing library picture
// `picture`, made from `arguments`.
template <class G, class... Arguments>
std::unique_ptr<G> Sprites(const char16_t* name, std::uint32_t count, std::uint32_t size, std::int32_t picture,
                           Arguments&&... arguments) {
    auto generator = std::make_unique<G>(std::forward<Arguments>(arguments)...);
    generator->name = name;
    generator->count.StoredValue() = count;
    generator->size.StoredValue() = size;
    generator->image.name = u"common_res.dll";
    generator->image.stamp = picture;
    return generator;
}

PicturePlacement DemoPicture() {
    PicturePlacement picture;
    picture.pictureWidth = kDemoPictureWidth;
    picture.pictureHeight = kDemoPictureHeight;
    return picture;
}

std::unique_ptr<Generator> Grass() {
    auto grass = Sprites<GrassGenerator>(u"Grass", 110, 150, kGrassBlade);
    SetView(*grass, 0.0f, 1.0f, 0.0f, 1.0f);
    grass->sway = 5.0f;
    grass->scaleMin = 0.5f;
    grass->colour.StoredValue() = 0x0070A080;  // dimmed by the night
    return grass;
}

// A flower at (x, y) of the picture, in pixels.
std::unique_ptr<Generator> Flower(const char16_t* name, std::int32_t x, std::int32_t y, float scale) {
    auto flower = Sprites<FlowerGenerator>(name, 1, 150, kFlower, DemoPicture());
    flower->placement.extra1.StoredValue() = x;
    flower->placement.extra2.StoredValue() = y;
    flower->scaleMin = flower->scaleMax = scale;
    flower->sway = 4.0f;
    flower->colour.StoredValue() = 0x00C0A0B0;
    return flower;
}

std::unique_ptr<Generator> Candle() {
    auto candle = Sprites<StaticObjectGenerator>(u"Candle", 1, 90, kCandleFlame, DemoPicture());
    candle->placement.extra1.StoredValue() = 1330;
    candle->placement.extra2.StoredValue() = 985;
    candle->sequence = 1;
    candle->blend.StoredValue() = 1;
    return candle;
}

std::unique_ptr<Generator> Fireflies() {
    auto fireflies = Sprites<SparkleGenerator>(u"Fireflies", 40, 36, kGlint);
    SetView(*fireflies, 0.02f, 0.98f, 0.55f, 0.95f);
    fireflies->colour.StoredValue() = 0x0060FFD0;  // yellow-green
    fireflies->blend.StoredValue() = 1;
    fireflies->phaseSpeed = 0.8f;
    return fireflies;
}

std::unique_ptr<Generator> Wisps() {
    auto wisps = Sprites<GhostGenerator>(u"Will-o'-the-wisps", 4, 70, kWisp);
    SetView(*wisps, 0.25f, 0.75f, 0.68f, 0.84f);
    wisps->maxSpeedX = 40.0f;
    wisps->maxSpeedY = 12.0f;
    wisps->phaseSpeed = 0.35f;
    wisps->blend.StoredValue() = 1;
    return wisps;
}

std::unique_ptr<Generator> Fog() {
    auto fog = Sprites<FogGenerator>(u"Fog", 10, 420, kFogPuff);
    SetView(*fog, 0.15f, 0.85f, 0.66f, 0.9f);
    fog->maxSpeedX = 25.0f;
    fog->maxSpeedY = 6.0f;
    fog->phaseSpeed = 0.25f;
    fog->transparency.SetValue(72);
    fog->scaleMin = 0.7f;
    return fog;
}

std::unique_ptr<Generator> Carp() {
    auto carp = Sprites<FishGenerator>(u"Carp", 7, 95, kFish);
    SetView(*carp, 0.25f, 0.75f, 0.71f, 0.84f);  // the pond reaches a fish's length beyond
    carp->maxSpeedX = 55.0f;
    carp->maxSpeedY = 10.0f;
    carp->transparency.SetValue(40);  // under the water
    carp->scaleMin = 0.7f;
    return carp;
}

std::unique_ptr<Generator> Bats() {
    auto bats = Sprites<BirdGenerator>(u"Bats", 5, 60, kBird);
    SetView(*bats, 0.0f, 1.0f, 0.08f, 0.42f);
    bats->maxSpeedX = 170.0f;
    bats->maxSpeedY = 45.0f;
    bats->scaleMin = 0.6f;
    return bats;
}

std::unique_ptr<Generator> Moonbeams() {
    auto beams = Sprites<GodRayGenerator>(u"Moonbeams", 4, 150, kLightBeam);
    SetView(*beams, 0.45f, 0.8f, 0.0f, 1.0f);
    beams->tilt.StoredValue() = 65;  // slanting down to the left, away from the moon
    beams->transparency.SetValue(80);
    beams->phaseSpeed = 0.2f;
    beams->phaseMin = 0.3f;
    beams->blend.StoredValue() = 1;
    beams->colour.StoredValue() = 0x00E0F0FF;
    return beams;
}

}  // namespace

std::shared_ptr<Slide> NightPondSlide(ResourceRecord& resources) {
    auto slide = std::make_shared<Slide>();
    slide->name.StoredValue() = u"Night pond";
    slide->layer = std::make_shared<PictureLayer>();
    AddDemoPicture(resources, slide->layer->imageLink, u"demo-night-pond.jpg", kDemoPictureWidth,
                   kDemoPictureHeight, NightPondPixels(kDemoPictureWidth, kDemoPictureHeight));
    // The first generator is drawn last, on top: the bank in front, the sky at the back.
    slide->generators.push_back(Grass());
    slide->generators.push_back(Flower(u"Flower", 260, 1130, 1.0f));
    slide->generators.push_back(Flower(u"Flower", 330, 1150, 0.8f));
    slide->generators.push_back(Flower(u"Flower", 1460, 1120, 0.9f));
    slide->generators.push_back(Candle());
    slide->generators.push_back(Fireflies());
    slide->generators.push_back(Wisps());
    slide->generators.push_back(Fog());
    slide->generators.push_back(Carp());
    slide->generators.push_back(Bats());
    slide->generators.push_back(Moonbeams());
    return slide;
}
