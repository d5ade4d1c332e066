// README.md's "Stored class names" table against the classes the program stores: every class the
// registries create has a row, every row names a stored class, and each row's file declares its
// C++ type with that stored name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/item_registry.h"
#include "document/resource_record.h"
#include "effects/screen_effect.h"
#include "generators/core/generator.h"
#include "generators/core/view_generator.h"
#include "generators/objects3d/object3d_generator.h"
#include "generators/sprites/sprite_generator.h"
#include "scene/audio_item.h"
#include "scene/slide.h"
#include "scene/slide_show.h"
#include "support/build_paths.h"
#include "support/test_items.h"

namespace {

const std::filesystem::path kSourceDir = LUMORAPLAY_SOURCE_DIR;

struct Row {
    std::string storedName;
    std::string type;
    std::string file;  // from the source folder
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of the table under README.md's "### Stored class names"; a line of the table that is
// not a row of three code cells is a failure.
std::vector<Row> StoredNameRows() {
    static const std::regex kRow(R"(\| `([^`]+)` \| `([^`]+)`[^|`]*\| `([^`]+)` \|)");
    std::istringstream readme(ReadText(kSourceDir / "README.md"));
    std::vector<Row> rows;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("#")) inSection = line == "### Stored class names";
        if (!inSection || !line.starts_with("| `")) continue;
        std::smatch cells;
        if (std::regex_match(line, cells, kRow)) {
            rows.push_back({cells[1], cells[2], cells[3]});
        } else {
            ADD_FAILURE() << "not a row of stored name, type and file: " << line;
        }
    }
    return rows;
}

std::set<std::string> RowNames() {
    std::set<std::string> names;
    for (const Row& row : StoredNameRows()) names.insert(row.storedName);
    return names;
}

// What the registries create, but for the classes this test program registers for itself.
std::set<std::string> RegisteredNames() {
    std::set<std::string> names;
    for (const auto& family : {ItemRegistry<Slide>::Instance().Names(), ItemRegistry<PictureLayer>::Instance().Names(),
                               ItemRegistry<Generator>::Instance().Names()}) {
        for (const WideString& name : family) names.insert(ToUtf8(name));
    }
    for (const char16_t* testOnly : {TestLayer::kStoredName, TestGenerator::kStoredName}) names.erase(ToUtf8(testOnly));
    return names;
}

// Stored classes that no registry creates: the document's root and its audio and resource records,
// read where they stand, and the base classes whose names head the levels of a record.
std::set<std::string> UnregisteredStoredNames() {
    return {ToUtf8(SlideShow::kStoredName),       ToUtf8(AudioItem::kStoredName),
            ToUtf8(ResourceRecord::kStoredName),  ToUtf8(Generator::kStoredName),
            ToUtf8(ViewGenerator::kStoredName),   ToUtf8(SpriteGenerator::kStoredName),
            ToUtf8(Object3dGenerator::kStoredName), ToUtf8(ScreenEffect::kStoredName)};
}

TEST(ReadmeStoredNames, EveryRegisteredClassHasARow) {
    const auto rows = RowNames();
    for (const std::string& name : RegisteredNames()) {
        EXPECT_TRUE(rows.contains(name)) << name << " is registered but has no row in README.md's stored class names";
    }
}

TEST(ReadmeStoredNames, EveryRowNamesAStoredClass) {
    const auto registered = RegisteredNames();
    const auto unregistered = UnregisteredStoredNames();
    for (const std::string& name : RowNames()) {
        EXPECT_TRUE(registered.contains(name) || unregistered.contains(name))
            << "README.md's stored class names list " << name << ", which no class stores";
    }
}

TEST(ReadmeStoredNames, EveryRowsFileDeclaresItsTypeUnderItsStoredName) {
    for (const Row& row : StoredNameRows()) {
        SCOPED_TRACE(row.storedName + " in " + row.file);
        const std::filesystem::path file = kSourceDir / row.file;
        if (!std::filesystem::is_regular_file(file)) {
            ADD_FAILURE() << "no such file";
            continue;
        }
        const std::string text = ReadText(file);
        EXPECT_TRUE(std::regex_search(text, std::regex(R"(\b(class|struct)\s+)" + row.type + R"(\s*(final\s*)?[:{])")))
            << "declares no " << row.type;
        EXPECT_NE(text.find("kStoredName[] = u\"" + row.storedName + "\""), std::string::npos)
            << "holds no stored name " << row.storedName;
    }
}

}  // namespace
