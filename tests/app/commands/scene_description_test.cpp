// `export` and `build`: a document as an editable folder and back, byte for byte; short
// hand-written descriptions with defaults; hostile names kept inside the folder; refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "effects/light_effect.h"
#include "effects/waves_effect.h"
#include "app/commands/build_command.h"
#include "app/commands/export_command.h"
#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/document_builder.h"
#include "support/effect_scenes.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;
using test_support::TemporaryDirectory;

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(path, bytes, error)) throw std::runtime_error(error);
    return bytes;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

nlohmann::json ReadJson(const std::string& path) { return nlohmann::json::parse(std::ifstream(path)); }

// Exports the document at `path` into `directory` and builds it back; the built bytes.
std::vector<std::uint8_t> ExportAndBuild(const std::string& path, const TemporaryDirectory& work) {
    std::ostringstream err;
    const std::string folder = work / "exported";
    EXPECT_EQ(RunExport({path, folder}, err), 0) << err.str();
    EXPECT_EQ(RunBuild({folder + "/scene.json", work / "built.scene"}, err), 0) << err.str();
    return ReadBytes(work / "built.scene");
}

// A slide with waves under a mask and the light effect, our effect files and three masks.
std::vector<std::uint8_t> EffectScene() {
    using namespace effect_scene;
    std::vector<std::unique_ptr<Generator>> generators;
    auto waves = std::make_unique<WavesEffect>();
    UseMask(*waves, kLeftHalfMask);
    generators.push_back(std::move(waves));
    generators.push_back(std::make_unique<LightEffect>());
    return EffectSceneBytes(MakePicture(8, 8, [](auto x, auto) { return x < 4 ? 0x336699u : 0xFFFFFFu; }), std::move(generators));
}

void ExpectRoundTrip(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    TemporaryDirectory work;
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(work / "original.scene", bytes, error)) << error;
    EXPECT_TRUE(ExportAndBuild(work / "original.scene", work) == bytes) << what << " did not build back to its bytes";
}

TEST(SceneDescription, ExportThenBuildGivesTheWritersBytesBack) {
    for (const std::int32_t version : {1, 2, 3}) ExpectRoundTrip(RichDocumentBytes(version), "rich document v" + std::to_string(version));
    ExpectRoundTrip(PictureDocumentBytes({{}, {32, 16, 2, 0, 5, {true, false}}}), "picture document");
    ExpectRoundTrip(EffectScene(), "effect scene with a masked effect");
    ExpectRoundTrip(ReadBytes(LUMORAPLAY_DEMO_DOCUMENT), "the demo document");
    auto headerless = MakeRichDocument();
    headerless.header.clear();
    ExpectRoundTrip(SaveSceneDocument(headerless), "a document with an empty header");
}

TEST(SceneDescription, ExportThenBuildGivesTheCorpusBack) {
    std::size_t documents = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LUMORAPLAY_CORPUS_DIR)) {
        if (entry.path().extension() != ".scene" || entry.path().parent_path().filename() == "damaged") continue;
        ExpectRoundTrip(ReadBytes(entry.path().string()), entry.path().string());
        ++documents;
    }
    EXPECT_GT(documents, 0u);
}

TEST(SceneDescription, DescriptionNamesEveryFieldAndWritesEmbeddedFilesBeside) {
    TemporaryDirectory work;
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(work / "rich.scene", RichDocumentBytes(), error));
    std::ostringstream err;
    ASSERT_EQ(RunExport({work / "rich.scene", work / "out"}, err), 0) << err.str();
    const auto scene = ReadJson(work / "out/scene.json");
    EXPECT_EQ(scene.at("header"), "KVE v 4.0.0");
    EXPECT_EQ(scene.at("levels").at(0).at("class"), "DS_SlideShow_Light");
    const auto& slide = scene.at("slides").at(0);
    EXPECT_EQ(slide.at("class"), "DS_SlideContainer");
    EXPECT_EQ(slide.at("spare"), 0xFFFFFFFD);
    EXPECT_EQ(slide.at("layer").at("class"), "TestLayer");
    EXPECT_EQ(slide.at("generators").at(0).at("levels").at(0).at("class"), "DS_ABObj_Constructor");
    // A library picture stays a reference; an embedded one is a file beside the description.
    const auto& library = scene.at("pictures").at(1).at("files").at(0);
    EXPECT_EQ(library.at("resource"), 17);
    EXPECT_EQ(library.at("library"), "common_res.dll");
    for (const auto& audio : scene.at("audioItems")) {
        const std::string name = audio.at("file").at("file");
        EXPECT_TRUE(fs::is_regular_file(work.Path() / "out" / name)) << name;
    }
}

// A document whose embedded files carry the given stored paths (as music).
std::vector<std::uint8_t> DocumentWithFilePaths(const std::vector<std::u16string>& paths) {
    auto document = MakeRichDocument();
    auto& items = document.slideShow->audioItems;
    const auto model = items.front();
    items.clear();
    for (const auto& path : paths) {
        auto item = std::make_shared<AudioItem>(*model);
        item->file.path = path;
        items.push_back(item);
    }
    return SaveSceneDocument(document);
}

TEST(SceneDescription, HostileStoredNamesStayInsideTheFolder) {
    const std::vector<std::u16string> hostile = {u"..\\..\\x", u"/etc/passwd", u"../../../escape.mp3", u"a\u0001b\nc.mp3",
                                                 u"song.mp3", u"SONG.mp3", u"song.mp3", u"", u"..", u"scene.json",
                                                 u"C:\\music\\song.mp3"};
    TemporaryDirectory work;
    std::string error;
    const auto bytes = DocumentWithFilePaths(hostile);
    ASSERT_TRUE(platform::WriteWholeFile(work / "hostile.scene", bytes, error));
    std::ostringstream err;
    ASSERT_EQ(RunExport({work / "hostile.scene", work / "out"}, err), 0) << err.str();

    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(work.Path() / "out")) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        written.insert(entry.path().filename().string());
    }
    std::set<std::string> referenced;
    const auto scene = ReadJson(work / "out/scene.json");
    for (const auto& audio : scene.at("audioItems")) referenced.insert(audio.at("file").at("file"));
    EXPECT_EQ(referenced.size(), hostile.size()) << "every file gets a name of its own";
    for (const auto& name : referenced) {
        EXPECT_TRUE(written.contains(name)) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-"), std::string::npos);
        EXPECT_NE(name.front(), '.');
    }
    for (const char* expected : {"x", "passwd", "escape.mp3", "a_b_c.mp3", "song.mp3", "SONG-2.mp3", "song-3.mp3", "file",
                                 "file-2", "scene-2.json", "song-4.mp3"}) {
        EXPECT_TRUE(referenced.contains(expected)) << expected;
    }
    // Nothing outside the folder: the work directory holds the document and the folder only.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.Path()), fs::directory_iterator()), 2);
    EXPECT_TRUE(ExportAndBuild(work / "hostile.scene", work) == bytes);
}

TEST(SceneDescription, ExportRefusesAFolderHoldingSomethingElse) {
    TemporaryDirectory work;
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(work / "rich.scene", RichDocumentBytes(), error));
    fs::create_directory(work.Path() / "busy");
    WriteText(work / "busy/notes.txt", "mine");
    std::ostringstream err;
    EXPECT_EQ(RunExport({work / "rich.scene", work / "busy"}, err), 1);
    EXPECT_NE(err.str().find("is not empty and holds no earlier export"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(work.Path() / "busy/scene.json"));
    EXPECT_EQ(RunExport({work / "rich.scene", work / "busy", true}, err), 0) << err.str();
    EXPECT_EQ(RunExport({work / "rich.scene", work / "busy"}, err), 0) << "an earlier export may be written over";
    EXPECT_EQ(RunExport({work / "missing.scene", work / "other"}, err), 1);
    EXPECT_FALSE(fs::exists(work.Path() / "other"));
}

TEST(SceneDescription, MinimalHandWrittenDescriptionBuildsWithDefaults) {
    TemporaryDirectory work;
    const auto picture = Bytes({0x89, 'P', 'N', 'G', 1, 2, 3});
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(work / "pic.png", picture, error));
    WriteText(work / "scene.json", R"({"slides": [{"layer": {"class": "DS_2D_Light", "picture": "pic.png"},
        "generators": [{"class": "DS_RainConstructor", "count": 80}]}]})");
    std::ostringstream err;
    ASSERT_EQ(RunBuild({work / "scene.json", work / "built.scene"}, err), 0) << err.str();

    const auto document = LoadSceneDocument(ReadBytes(work / "built.scene"));
    EXPECT_EQ(document.header, kDocumentHeader);
    ASSERT_EQ(document.slideShow->slides.size(), 1u);
    const auto& slide = *document.slideShow->slides[0];
    EXPECT_EQ(slide.showTime.Value(), 10u);
    EXPECT_EQ(slide.layer->ClassName(), u"DS_2D_Light");
    const auto& stored = document.resources->StoredFiles(slide.layer->imageLink.Key());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(std::ranges::equal(stored[0].Bytes(), picture));
    ASSERT_EQ(slide.generators.size(), 1u);
    EXPECT_EQ(slide.generators[0]->ClassName(), u"DS_RainConstructor");

    // The count went where the rain reads it: the export of the build shows it.
    ASSERT_EQ(RunExport({work / "built.scene", work / "again"}, err), 0) << err.str();
    EXPECT_EQ(ReadJson(work / "again/scene.json").at("slides").at(0).at("generators").at(0).at("count"), 80);
}

}  // namespace

namespace {

struct BadDescription {
    const char* description;
    std::vector<std::string> messages;  // each expected on a line of its own, in this order
};

// The minimal scene around one changed part.
std::string Minimal(const std::string& layer, const std::string& generator, const std::string& extra = "") {
    return R"({"slides": [{"layer": )" + layer + R"(, "generators": [{"class": "DS_RainConstructor"}, )" + generator + "]}]" +
           extra + "}";
}

// "0, 0, ..., 0": `count` elements.
std::string LongList(std::size_t count) {
    std::string list = "0";
    for (std::size_t i = 1; i < count; ++i) list += ",0";
    return list;
}

const std::string kLayer = R"({"class": "DS_2D_Light", "picture": "pic.png"})";

TEST(SceneDescription, BadDescriptionsNameEveryProblemWithItsPlaceAndWriteNothing) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {Minimal(kLayer, R"({"class": "DS_RainConstructor", "count": -5})"),
         {"scene.json: slides[0].generators[1].count: expected an unsigned integer, got -5"}},
        {Minimal(kLayer, R"({"class": "DS_RainConstructor", "count": 4294967296, "cuont": 3, "flowSpeed": "fast"})"),
         {"slides[0].generators[1].flowSpeed: expected a number (or \"nan\", \"inf\", \"-inf\"), got \"fast\"",
          "slides[0].generators[1].count: expected an unsigned integer up to 4294967295, got 4294967296",
          "slides[0].generators[1].cuont: unknown field (did you mean \"count\"?)"}},
        {Minimal(kLayer, R"({"class": "DS_RainConstructr"})"),
         {"slides[0].generators[1].class: \"DS_RainConstructr\" is not a known generator class (did you mean "
          "\"DS_RainConstructor\"?)"}},
        {Minimal(R"({"class": "DS_2D_Light", "picture": "missing.png"})", "{}"),
         {"slides[0].layer.picture: cannot read the file \"missing.png\"", "slides[0].generators[1].class: \"\" is not a known"}},
        {Minimal(R"({"class": "DS_2D_Light", "picture": "/etc/passwd"})", R"({"class": "DS_RainConstructor"})",
                 R"(, "audioItems": [{"file": {"path": "a.wav", "file": "sub/../../pic.png"}}])"),
         {"slides[0].layer.picture: cannot read the file \"/etc/passwd\": only files in the folder or below it",
          "audioItems[0].file.file: cannot read the file \"sub/../../pic.png\": only files in the folder or below it"}},
        {Minimal(kLayer, R"({"class": "DS_RainConstructor", "flowSpeed": 1e39, "keepFlag": 1, "name": 7})"),
         {"slides[0].generators[1].flowSpeed: expected a number within the range of a 32-bit float, got 1e+39",
          "slides[0].generators[1].keepFlag: expected true or false, got 1",
          "slides[0].generators[1].name: expected a string, got 7"}},
        {Minimal(kLayer, R"({"class": "DS_RainConstructor"})", R"(, "slidez": [])"), {"slidez: unknown field (did you mean \"slides\"?)"}},
        {R"({"slides": {"layer": 1}})", {"slides: expected an array, got {\"layer\":1}"}},
        {R"({"slides": [{"generators": []}]})", {"slides[0].layer: missing"}},
        {R"({"slides": [{"layer": {"class": "DS_2D_Light", "version": 1.5}}]})", {"slides[0].layer.version: expected an integer, got 1.5"}},
        // Texts that a document cannot store so that they read back as given.
        {R"({"slides": [{"layer": {"class": "DS_GlassBallLight", "highlight": {"name": "", "stamp": 3}}, "name": "a\u0000b",
             "generators": [{"class": "DS_RainConstructor", "levels": [{"class": ""}, {"class": "DS\u0000_BaseSpriteProp"}]}]}]})",
         {"slides[0].name: a text cannot hold the character U+0000",
          "slides[0].layer.highlight.name: cannot be empty: a document's empty text here reads as its default \"common_res.dll\"",
          "slides[0].generators[0].levels[0].class: cannot be empty: a document's empty text here reads as its default "
          "\"DS_FlowConstructor\"",
          "slides[0].generators[0].levels[1].class: a text cannot hold the character U+0000"}},
        {R"([1, 2])", {"expected a JSON object at the top level"}},
        {R"({"slides": [)", {"not valid JSON"}},
        {R"({"slides": [{"spare": 1e999}]})", {"not valid JSON", "number overflow"}},
        {std::string(200, '[') + std::string(200, ']'), {"nested deeper than 64 levels"}},
        {R"({"slides": [)" + LongList(100001) + "]}",
         {"slides: more than 100000 elements"}},
    };
    TemporaryDirectory work;
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(work / "pic.png", Bytes({1, 2, 3}), error));
    for (const auto& [text, messages] : table) {
        WriteText(work / "scene.json", text);
        const std::string description = text.substr(0, 200);
        std::ostringstream err;
        EXPECT_EQ(RunBuild({work / "scene.json", work / "out.scene"}, err), 1) << description;
        std::size_t from = 0;
        for (const auto& message : messages) {
            const std::size_t at = err.str().find(message, from);
            EXPECT_NE(at, std::string::npos) << description << "\nmissing: " << message << "\nin:\n" << err.str();
            if (at != std::string::npos) from = at + message.size();
        }
        EXPECT_FALSE(fs::exists(work.Path() / "out.scene")) << description;
    }
}

TEST(SceneDescription, FailedBuildLeavesAnEarlierDocumentAlone) {
    TemporaryDirectory work;
    std::string error;
    const auto earlier = RichDocumentBytes();
    ASSERT_TRUE(platform::WriteWholeFile(work / "out.scene", earlier, error));
    WriteText(work / "scene.json", R"({"slides": [{"layer": {"class": "Nope"}}]})");
    std::ostringstream err;
    EXPECT_EQ(RunBuild({work / "scene.json", work / "out.scene"}, err), 1);
    EXPECT_TRUE(ReadBytes(work / "out.scene") == earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(work.Path()), fs::directory_iterator()), 2) << "no temporary file left";
}

}  // namespace
