// The demo's slides: each maker builds a slide whose generators play; the night pond shows every
// sprite generator that wanders, glows or stands.

#include <gtest/gtest.h>

#include <set>

#include "demo/demo_slides.h"

namespace {

TEST(DemoSlides, TheNightPondShowsFishToFlowers) {
    ResourceRecord resources;
    const auto slide = NightPondSlide(resources);
    std::set<WideString> classes;
    for (const auto& generator : slide->generators) classes.insert(generator->ClassName());
    for (const char16_t* name : {u"DS_FishConstructor", u"DS_BirdConstructor", u"DS_GhostConstructor",
                                 u"DS_SparkleConstructor", u"DS_FogConstructor", u"DS_GodRayConstructor",
                                 u"DS_GrassConstructor", u"DS_StatObjConstructor", u"DS_FlowerConstructor"}) {
        EXPECT_TRUE(classes.contains(name)) << ToUtf8(name);
    }
    EXPECT_FALSE(resources.StoredFiles(slide->layer->imageLink.Key()).empty());  // its own picture
}

}  // namespace
