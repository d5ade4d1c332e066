// The demo document, which the build makes from the committed description assets/demo/scene.json
// and the generated files beside its copy: the description builds without a word into the
// document the player carries, and its slides hold what they are drawn with.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/commands/build_command.h"
#include "platform/files/file_io.h"
#include "scene/scene_document.h"
#include "support/build_paths.h"

namespace {

std::vector<std::uint8_t> DemoDocumentBytes() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(platform::ReadWholeFile(LUMORAPLAY_DEMO_DOCUMENT, bytes, error)) << error;
    return bytes;
}

TEST(DemoDocument, TheCommittedDescriptionBuildsWithoutAWordIntoTheCarriedDocument) {
    std::ostringstream err;
    const auto built = BuildDocument(LUMORAPLAY_DEMO_DESCRIPTION, err);
    EXPECT_EQ(err.str(), "");
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->Joined() == DemoDocumentBytes()) << "demo.scene is not what its description builds";
}

TEST(DemoDocument, EverySlideCarriesItsPictureAndTheNightPondShowsFishToFlowers) {
    const auto document = LoadSceneDocument(DemoDocumentBytes());
    const Slide* nightPond = nullptr;
    for (const auto& slide : document.slideShow->slides) {
        const std::string name = ToUtf8(slide->name.Value());
        EXPECT_FALSE(document.resources->StoredFiles(slide->layer->imageLink.Key()).empty()) << name;
        if (name == "Night pond") nightPond = slide.get();
    }
    ASSERT_NE(nightPond, nullptr);
    std::set<WideString> classes;
    for (const auto& generator : nightPond->generators) classes.insert(generator->ClassName());
    for (const char16_t* name : {u"DS_FishConstructor", u"DS_BirdConstructor", u"DS_GhostConstructor",
                                 u"DS_SparkleConstructor", u"DS_FogConstructor", u"DS_GodRayConstructor",
                                 u"DS_GrassConstructor", u"DS_StatObjConstructor", u"DS_FlowerConstructor"}) {
        EXPECT_TRUE(classes.contains(name)) << ToUtf8(name);
    }
}

}  // namespace
