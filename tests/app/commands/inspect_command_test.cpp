// The inspection tree: every record and field, in document order, with its byte offset.

#include <gtest/gtest.h>

#include "app/commands/inspect_command.h"
#include "support/document_builder.h"

namespace {

const nlohmann::json& Child(const nlohmann::json& node, const std::string& name) {
    for (const auto& child : node.at(node.contains("items") ? "items" : "fields")) {
        if (child.value("name", "") == name || child.value("class", "") == name) return child;
    }
    throw std::runtime_error("no child " + name);
}

std::vector<std::string> FieldNames(const nlohmann::json& record) {
    std::vector<std::string> names;
    for (const auto& field : record.at("fields")) names.push_back(field.value("name", field.value("class", "")));
    return names;
}

TEST(Inspect, TreeHoldsEveryRecordAndFieldWithItsOffset) {
    const auto inspection = InspectDocument(RichDocumentBytes());
    ASSERT_FALSE(inspection.contains("error")) << inspection.dump();
    const auto& nodes = inspection.at("nodes");
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].at("name"), "header");
    EXPECT_EQ(nodes[0].at("value"), "KVE v 4.0.0");
    EXPECT_EQ(nodes[1].at("class"), "DS_SlideShow_Light");
    EXPECT_EQ(nodes[1].at("offset"), 26);
    EXPECT_EQ(nodes[1].at("version"), 1);

    const auto& slides = Child(nodes[1], "slides");
    EXPECT_EQ(slides.at("count"), 2);
    EXPECT_EQ(slides.at("offset"), 26 + 44);
    const auto& slide = slides.at("items").at(0);
    EXPECT_EQ(slide.at("offset"), 26 + 44 + 4);
    EXPECT_EQ(FieldNames(slide),
              (std::vector<std::string>{"fadeIn", "fadeOut", "showTime", "spare", "name", "TestLayer", "generators"}));
    EXPECT_EQ(Child(slide, "spare").at("value"), 0xFFFFFFFD);
    const auto& generator = Child(slide, "generators").at("items").at(0);
    EXPECT_EQ(FieldNames(generator), (std::vector<std::string>{"rate", "readsBackground", "DS_ABObj_Constructor"}));

    const auto& resources = nodes[2];
    EXPECT_EQ(resources.at("class"), "DS_DocResManager");
    EXPECT_EQ(resources.at("version"), 3);
    const auto& library = Child(resources, "pictures").at("items").at(1);
    EXPECT_EQ(Child(library, "stamp").at("value"), 17);
    const auto& file = Child(library, "files").at("items").at(0).at("value");
    EXPECT_EQ(file, (nlohmann::json{{"path", ""}, {"size", 4}, {"resource", 17}, {"library", "common_res.dll"}}));
}

TEST(Inspect, DamagedDocumentKeepsWhatWasReadAndNamesTheFailure) {
    auto bytes = RichDocumentBytes();
    bytes.resize(130);  // inside the first slide's spare value
    const auto inspection = InspectDocument(bytes);
    ASSERT_TRUE(inspection.contains("error"));
    EXPECT_EQ(inspection.at("error").at("kind"), "truncated");
    EXPECT_EQ(inspection.at("nodes").at(1).at("class"), "DS_SlideShow_Light");
    const std::string text = FormatInspection(inspection);
    EXPECT_NE(text.find("@26"), std::string::npos) << text;
    EXPECT_NE(text.find("DS_SlideShow_Light v1"), std::string::npos) << text;
}

}  // namespace
