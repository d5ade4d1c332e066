// The document fuzzer's seeds for the sprite generators (tests/corpus/sprites/): one small
// document per class, as our writer writes it today, each loading and saving to its own bytes.
// Edge values that matter are set on purpose: a flat god ray, a fish in a view of no size, a
// version 1 static object with its old mirror values.
//
// To write the seeds anew after a change of the format or of these documents, run this test from
// the build folder with LUMORAPLAY_WRITE_CORPUS=1:
//   cd build && LUMORAPLAY_WRITE_CORPUS=1 ./lumoraplay_tests --gtest_filter='SpriteCorpus*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "generators/sprites/bird_generator.h"
#include "generators/sprites/flower_generator.h"
#include "generators/sprites/fog_generator.h"
#include "generators/sprites/ghost_generator.h"
#include "generators/sprites/god_ray_generator.h"
#include "generators/sprites/grass_generator.h"
#include "generators/sprites/sparkle_generator.h"
#include "engine/generators/sprites/sprite_render_scene.h"
#include "platform/files/file_io.h"
#include "scene/scene_document.h"
#include "support/build_paths.h"

namespace {

using namespace sprite_render;

const std::filesystem::path kSeedFolder = std::filesystem::path(LUMORAPLAY_CORPUS_DIR) / "sprites";

struct Seed {
    const char* file;
    std::function<std::unique_ptr<SpriteGenerator>()> make;
};

template <class G>
std::unique_ptr<G> Named(const char16_t* name, std::int32_t picture) {
    auto generator = std::make_unique<G>();
    generator->name = name;
    generator->count.StoredValue() = 3;
    LinkLibraryPicture(generator->image, picture);
    return generator;
}

const Seed kSeeds[] = {
    {"fish.scene", [] {
         auto fish = Named<FishGenerator>(u"Fish", 120);
         fish->x0 = fish->x1 = 0.5f;  // a view of no size
         return fish;
     }},
    {"bird.scene", [] { return Named<BirdGenerator>(u"Birds", 121); }},
    {"ghost.scene", [] { return Named<GhostGenerator>(u"Ghosts", 122); }},
    {"sparkle.scene", [] { return Named<SparkleGenerator>(u"Sparkles", 123); }},
    {"fog.scene", [] { return Named<FogGenerator>(u"Fog", 124); }},
    {"god_ray.scene", [] {
         auto rays = Named<GodRayGenerator>(u"God rays", 125);
         rays->tilt.StoredValue() = 180;  // flat
         return rays;
     }},
    {"grass.scene", [] { return Named<GrassGenerator>(u"Grass", 126); }},
    {"static_object.scene", [] {
         auto candle = Named<StaticObjectGenerator>(u"Candle", 128);
         candle->SetRecordVersion(1);  // with the old mirror values
         candle->mirrorH.StoredValue() = 1;
         candle->rotation.StoredValue() = 30;
         candle->sequence = 1;
         return candle;
     }},
    {"flower.scene", [] { return Named<FlowerGenerator>(u"Flower", 127); }},
};

std::vector<std::uint8_t> SeedDocument(const Seed& seed) {
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(seed.make());
    return SpriteDocument(16, 12, std::move(generators));
}

TEST(SpriteCorpus, EachSeedIsTodaysSmallDocumentAndSavesToItsOwnBytes) {
    const bool write = std::getenv("LUMORAPLAY_WRITE_CORPUS") != nullptr;
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.file);
        const auto built = SeedDocument(seed);
        std::string error;
        if (write) ASSERT_TRUE(platform::WriteWholeFile((kSeedFolder / seed.file).string(), built, error)) << error;
        std::vector<std::uint8_t> stored;
        ASSERT_TRUE(platform::ReadWholeFile((kSeedFolder / seed.file).string(), stored, error)) << error;
        EXPECT_EQ(stored, built) << "the seed is out of date: write it anew (see the top of this file)";
        EXPECT_LT(stored.size(), 64u * 1024u);
        auto document = LoadSceneDocument(stored);
        EXPECT_EQ(SaveSceneDocument(document), stored);
    }
}

}  // namespace
