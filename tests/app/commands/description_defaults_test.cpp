// `build` fills what a description leaves out as a new object of the class would be made: a
// static object's, a flower's or a clock's centre in the middle of its slide's picture (the size
// the player gives that picture, read from the picture's header), and a falling-mesh array's
// leading name from its name. Checked on the built bytes through `inspect`, and against the
// picture size the player's layer publishes.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/commands/build_command.h"
#include "app/commands/inspect_command.h"
#include "platform/image/picture_writer.h"
#include "support/null_device_test.h"

namespace {

using Files = std::map<std::string, std::vector<std::uint8_t>>;

std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height) {
    return platform::image::EncodePng(width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 200));
}

std::vector<std::uint8_t> Jpeg(std::uint32_t width, std::uint32_t height) {
    return platform::image::EncodeJpeg(width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 90), 80);
}

// The first record of class `className` in the inspection tree, levels of other records included.
const nlohmann::json* FindRecord(const nlohmann::json& node, const std::string& className) {
    if (node.is_object() && node.value("class", "") == className) return &node;
    for (const char* children : {"nodes", "fields", "items"}) {
        if (!node.is_object() || !node.contains(children)) continue;
        for (const auto& child : node.at(children)) {
            if (const auto* found = FindRecord(child, className)) return found;
        }
    }
    return nullptr;
}

// The value of the field `name` of the first record of `className` in the inspected document.
nlohmann::json InspectedField(std::span<const std::uint8_t> document, const std::string& className,
                              const std::string& name) {
    const auto inspection = InspectDocument(document);
    const auto* record = FindRecord(inspection, className);
    if (record == nullptr) throw std::runtime_error("no record " + className);
    for (const auto& field : record->at("fields")) {
        if (field.value("name", "") == name) return field.at("value");
    }
    throw std::runtime_error("no field " + name + " in " + className);
}

class DescriptionDefaults : public test_support::NullDeviceTest<400, 300> {
protected:
    // The document built from `text`, its files taken from `files`; none, with the problems in
    // `problems_`, when the build refuses it.
    std::optional<std::vector<std::uint8_t>> Build(const std::string& text, const Files& files = {}) {
        std::ostringstream err;
        const auto loader = [&files](const std::string& reference, std::string& error) -> ByteBlock {
            const auto found = files.find(reference);
            if (found != files.end()) return ByteBlock(std::vector<std::uint8_t>(found->second));
            error = "no such file";
            return nullptr;
        };
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        const auto built = BuildDocumentFromText(bytes, loader, "scene.json", err);
        problems_ = err.str();
        if (!built) return std::nullopt;
        return built->Joined();
    }

    // The size the player's layer gives the first slide's picture.
    std::pair<std::uint32_t, std::uint32_t> PlayedPictureSize(const std::vector<std::uint8_t>& document) {
        LoadDocument(document);
        PictureLayer& layer = *document_.slideShow->slides.front()->layer;
        layer.OnCreateDevice(context_);
        return {layer.PictureWidth(), layer.PictureHeight()};
    }

    std::string problems_;
};

std::string OneSlide(const std::string& layer, const std::string& generator, const std::string& more = "") {
    return R"({"slides": [{"layer": )" + layer + R"(, "generators": [)" + generator + "]}]" + more + "}";
}

// Each placed class, each way of naming the slide's picture (a file beside the description, a
// link into the pictures, none: the library's picture 5), each centre value given or left out.
TEST_F(DescriptionDefaults, LeftOutCentreIsTheMiddleOfThePictureThePlayerShows) {
    struct Case {
        const char* what;
        std::string layer;
        std::string generator;
        std::string more;
        const char* record;  // the class whose level holds the placement
        std::optional<std::int64_t> x, y;  // given values; the rest the picture's middle
    };
    const std::string pngLayer = R"({"class": "DS_2D_Light", "picture": "pic.png"})";
    const std::string linkedLayer = R"({"class": "DS_GlassBallLight", "picture": {"name": "photo.jpg", "stamp": 4}})";
    const std::string linkedPictures =
        R"(, "pictures": [{"name": "photo.jpg", "stamp": 4, "files": [{"path": "photo.jpg", "file": "photo.jpg"}]}])";
    const Case cases[] = {
        {"clock", pngLayer, R"({"class": "DS_ClockConstructor"})", "", "DS_ClockConstructor", {}, {}},
        {"static object", pngLayer, R"({"class": "DS_StatObjConstructor"})", "", "DS_StatObjConstructor", {}, {}},
        {"flower", pngLayer, R"({"class": "DS_FlowerConstructor"})", "", "DS_StatObjConstructor", {}, {}},
        {"static object, x given", pngLayer, R"({"class": "DS_StatObjConstructor", "extra1": 7})", "",
         "DS_StatObjConstructor", 7, {}},
        {"clock, both given", pngLayer, R"({"class": "DS_ClockConstructor", "extra1": 12, "extra2": 34})", "",
         "DS_ClockConstructor", 12, 34},
        {"clock on a linked JPEG", linkedLayer, R"({"class": "DS_ClockConstructor", "extra2": 0})", linkedPictures,
         "DS_ClockConstructor", {}, 0},
        {"flower on the library's picture", R"({"class": "DS_2D_Light"})", R"({"class": "DS_FlowerConstructor"})", "",
         "DS_StatObjConstructor", {}, {}},
    };
    const Files files = {{"pic.png", Png(1001, 601)}, {"photo.jpg", Jpeg(90, 61)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = Build(OneSlide(c.layer, c.generator, c.more), files);
        ASSERT_TRUE(document) << problems_;
        const auto [width, height] = PlayedPictureSize(*document);
        ASSERT_GT(width * height, 0u);
        EXPECT_EQ(InspectedField(*document, c.record, "extra1"), c.x.value_or(width / 2));
        EXPECT_EQ(InspectedField(*document, c.record, "extra2"), c.y.value_or(height / 2));
    }
    // The listed case: a picture of 1001 x 601 centres the clock at (500, 300).
    const auto clock = Build(OneSlide(pngLayer, R"({"class": "DS_ClockConstructor"})"), files);
    ASSERT_TRUE(clock) << problems_;
    EXPECT_EQ(InspectedField(*clock, "DS_ClockConstructor", "extra1"), 500);
    EXPECT_EQ(InspectedField(*clock, "DS_ClockConstructor", "extra2"), 300);
}

// Without a centre and a picture whose size can be read, the build is refused with the place and
// the remedy; with the centre given the same picture builds (the player shows it black).
TEST_F(DescriptionDefaults, UnreadablePictureRefusesOnlyALeftOutCentre) {
    const std::string layer = R"({"class": "DS_2D_Light", "picture": "pic.png"})";
    const Files damaged = {{"pic.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}}};
    EXPECT_FALSE(Build(OneSlide(layer, R"({"class": "DS_RainConstructor"}, {"class": "DS_StatObjConstructor", "extra1": 3})"),
                       damaged));
    EXPECT_NE(problems_.find("scene.json: slides[0].generators[1]: the centre it leaves out is the middle of the slide's "
                             "picture, whose size cannot be read (PNG: header is truncated): give extra1 and extra2"),
              std::string::npos)
        << problems_;
    EXPECT_TRUE(Build(OneSlide(layer, R"({"class": "DS_StatObjConstructor", "extra1": 3, "extra2": 4})"), damaged))
        << problems_;
    EXPECT_TRUE(Build(OneSlide(layer, R"({"class": "DS_RainConstructor"})"), damaged)) << "nothing needs its size";
}

TEST_F(DescriptionDefaults, FallingMeshLeadingNameIsItsNameUnlessGiven) {
    const std::string layer = R"({"class": "DS_2D_Light"})";
    const struct {
        std::string generator;
        const char* leadingName;
    } cases[] = {
        {R"({"class": "DS_3D_in_2D_array_Constructor", "name": "Leaves"})", "Leaves"},
        {R"({"class": "DS_3D_in_2D_array_Constructor", "name": "Leaves", "leadingName": ""})", ""},
        {R"({"class": "DS_3D_in_2D_array_Constructor", "name": "Leaves", "leadingName": "Old"})", "Old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.generator);
        const auto document = Build(OneSlide(layer, c.generator));
        ASSERT_TRUE(document) << problems_;
        EXPECT_EQ(InspectedField(*document, "DS_3D_in_2D_array_Constructor", "leadingName"), c.leadingName);
        EXPECT_EQ(InspectedField(*document, "DS_ABObj_Constructor", "name"), "Leaves");
    }
}

}  // namespace
