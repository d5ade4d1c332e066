// The document records of the three image layers: every field travels, a document read and
// written again keeps its bytes, `inspect` names the fields in document order, and the picture
// level at the record's end is kept as read.

#include <gtest/gtest.h>

#include <functional>

#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "app/commands/inspect_command.h"
#include "layers/flame/flame_layer.h"
#include "layers/glass_ball/glass_ball_layer.h"
#include "engine/layers/layer_fixture.h"
#include "layers/matrix_code/matrix_code_layer.h"

namespace {

std::shared_ptr<FlameLayer> FlameWithEveryField() {
    auto layer = std::make_shared<FlameLayer>();
    layer->flameVisible.StoredValue() = 0;
    layer->distortionOn.StoredValue() = 2;
    layer->flameLift.StoredValue() = 7;
    layer->flameSpeed.SetValue(80);
    layer->distortion.bumpLink.stamp = 162;
    layer->distortion.effectLink.stamp = 163;
    layer->distortion.scrollSpeed.SetValue(11);
    layer->distortion.strength.SetValue(12);
    layer->distortion.bumpScale.SetValue(13);
    layer->flame.flameLink.stamp = 107;
    layer->flame.noiseLink.stamp = 108;
    return layer;
}

std::shared_ptr<GlassBallLayer> BallWithEveryField() {
    auto layer = std::make_shared<GlassBallLayer>();
    layer->highlightLink.stamp = 158;
    layer->reflectionLink.stamp = 159;
    layer->standLink.stamp = 160;
    layer->backgroundLink.stamp = 105;
    layer->ballSpeed.SetValue(25);
    layer->ballPosition.StoredValue() = {-40, 30};
    layer->ballSize.StoredValue() = 80;
    layer->ballZoom.StoredValue() = 20;
    layer->showHighlight.StoredValue() = 0;
    layer->showReflection.StoredValue() = 0;
    layer->showStand.StoredValue() = 1;
    layer->backgroundMode.StoredValue() = 1;
    layer->ballMotion.StoredValue() = 2;
    layer->gradientTop.StoredValue() = 0x102030;
    layer->gradientBottom.StoredValue() = 0x405060;
    return layer;
}

std::shared_ptr<MatrixCodeLayer> CodeWithEveryField() {
    auto layer = std::make_shared<MatrixCodeLayer>();
    layer->cellSize.StoredValue() = 12;
    layer->codeDensity.StoredValue() = 40;
    layer->markedCount.StoredValue() = 9;
    layer->randomChanges.StoredValue() = 1;
    layer->pictureMode.StoredValue() = 1;
    layer->insertMode.StoredValue() = 0;
    layer->codeColour.StoredValue() = 0x00C040;
    layer->highlightColour.StoredValue() = 0xE0FFE0;
    layer->codeBrightness.SetValue(30);
    return layer;
}

struct RecordCase {
    const char* className;
    std::function<std::shared_ptr<PictureLayer>()> make;
    std::function<void(PictureLayer&)> expectFields;
    std::vector<std::string> fieldNames;  // as `inspect` lists them, the picture level last
};

std::vector<RecordCase> RecordCases() {
    return {
        {"DS_FlameLight", FlameWithEveryField,
         [](PictureLayer& read) {
             auto& layer = dynamic_cast<FlameLayer&>(read);
             EXPECT_EQ(layer.distortionOn.Value(), 2);
             EXPECT_EQ(layer.flameLift.Value(), 7u);
             EXPECT_FLOAT_EQ(layer.flameSpeed.Result(), 1.6f) << "read through its observers";
             EXPECT_FLOAT_EQ(layer.distortion.bumpScale.Result(), 1.0f - 13 * 0.009f);
             EXPECT_EQ(layer.distortion.effectLink.stamp, 163);
             EXPECT_EQ(layer.flame.noiseLink.stamp, 108);
         },
         {"flameVisible", "distortionOn", "flameLift", "flameSpeed", "bumpMap", "effect", "scrollSpeed", "strength",
          "bumpScale", "flame", "noise", "DS_2D_Light"}},
        {"DS_GlassBallLight", BallWithEveryField,
         [](PictureLayer& read) {
             auto& layer = dynamic_cast<GlassBallLayer&>(read);
             EXPECT_EQ(layer.ballPosition.Value(), (StoredPoint{-40, 30}));
             EXPECT_FLOAT_EQ(layer.ballSpeed.Result(), 1.5f);
             EXPECT_EQ(layer.ballMotion.Value(), 2);
             EXPECT_EQ(layer.gradientBottom.Value(), 0x405060u);
             EXPECT_EQ(layer.standLink.stamp, 160);
         },
         {"highlight", "reflection", "stand", "background", "ballSpeed", "ballPosition", "ballSize", "ballZoom",
          "showHighlight", "showReflection", "showStand", "backgroundMode", "ballMotion", "gradientTop",
          "gradientBottom", "DS_2D_Light"}},
        {"DS_MatrixCodeLight", CodeWithEveryField,
         [](PictureLayer& read) {
             auto& layer = dynamic_cast<MatrixCodeLayer&>(read);
             EXPECT_EQ(layer.cellSize.Value(), 12u);
             EXPECT_EQ(layer.pictureMode.Value(), 1);
             EXPECT_EQ(layer.highlightColour.Value(), 0xE0FFE0u);
             EXPECT_FLOAT_EQ(layer.codeBrightness.Result(), 0.7f);
         },
         {"cellSize", "codeDensity", "markedCount", "randomChanges", "pictureMode", "insertMode", "codeColour",
          "highlightColour", "codeBrightness", "DS_2D_Light"}},
    };
}

const nlohmann::json& LayerNode(const nlohmann::json& inspection) {
    return inspection.at("nodes").at(1).at("fields").at(0).at("items").at(0).at("fields").at(5);
}

TEST(ImageLayerRecords, EveryFieldTravelsAndWritesBackTheSameBytes) {
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.className);
        const auto bytes = layer_test::LayerDocumentBytes(c.make(), layer_test::Uniform(4, 4, 0));
        SceneDocument read = LoadSceneDocument(bytes);
        PictureLayer& layer = *read.slideShow->slides.front()->layer;
        c.expectFields(layer);
        EXPECT_EQ(layer.imageLink.name, u"picture.png") << "the picture level";
        EXPECT_EQ(SaveSceneDocument(read), bytes);

        const auto inspection = InspectDocument(bytes);
        ASSERT_FALSE(inspection.contains("error")) << inspection.dump();
        const auto& node = LayerNode(inspection);
        EXPECT_EQ(node.at("class"), c.className);
        EXPECT_EQ(node.at("version"), 1);
        std::vector<std::string> names;
        for (const auto& field : node.at("fields")) names.push_back(field.value("name", field.value("class", "")));
        EXPECT_EQ(names, c.fieldNames);
    }
}

// Each variant's record ends with the picture level: one of version 1 has no picture link (the
// layer keeps the library's picture 5); one spelled otherwise is read as the picture level all the
// same. Both are written back as read.
TEST(ImageLayerRecords, PictureLevelOfVersionOneOrAnotherSpellingReadsAndWritesBack) {
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.className);
        std::vector<std::uint8_t> bytes;
        {
            ArchiveWriter archive(bytes);
            FieldWalk walk(archive, FieldWalk::Direction::Write);
            auto layer = c.make();
            layer->imageLink.stamp = 77;
            layer->WalkRecord(walk);
        }
        // The picture level is the record's tail: "DS_2D_Light" (4 + 22 bytes), version, and the
        // link to "common_res.dll" (4 + 28 bytes) with its stamp (8).
        const std::size_t link = 4 + 2 * 14 + 8;
        const std::size_t levelVersion = bytes.size() - link - 4;
        auto oldLevel = bytes;
        oldLevel[levelVersion] = 1;
        oldLevel.resize(levelVersion + 4);
        auto respelled = bytes;
        respelled[levelVersion - 2 * 11 + 6] = 'X';  // "DS_2D_Light" -> "DS_XD_Light"
        for (const auto& [record, stamp] : {std::pair{oldLevel, 5}, std::pair{respelled, 77}}) {
            ResourceBuffer buffer(record);
            ArchiveReader archive(buffer);
            FieldWalk walk(archive, FieldWalk::Direction::Read);
            const auto layer = ReadLayerItem(walk);
            EXPECT_EQ(layer->imageLink.stamp, stamp);
            EXPECT_EQ(buffer.Remaining(), 0u);
            std::vector<std::uint8_t> again;
            ArchiveWriter writer(again);
            FieldWalk write(writer, FieldWalk::Direction::Write);
            layer->WalkRecord(write);
            EXPECT_EQ(again, record);
        }
    }
}

}  // namespace
