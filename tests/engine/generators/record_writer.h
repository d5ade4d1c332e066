#pragma once
// Writes generator records field by field in the document's layout, independently of the
// generators' own walks, so that reading what it writes checks a walk against the layout.

#include <cstdint>
#include <vector>

#include "document/archive_writer.h"

namespace generator_test {

// The view level's values: the rectangle in picture pixels (left, right, top, bottom and two
// values kept as read), the same in parts of the picture, keepFlag and the speed.
struct ViewArea {
    std::uint32_t rectangle[6];
    float normalised[4];
    bool keep = true;
    std::uint32_t speed;  // written from version 2 on
};

class RecordWriter {
public:
    RecordWriter() = default;
    RecordWriter(const RecordWriter&) = delete;  // the archive writes into this writer's bytes
    RecordWriter& operator=(const RecordWriter&) = delete;

    void Head(const char16_t* name, std::int32_t version) {
        archive_.WriteString(name);
        archive_.WriteInt(version);
    }
    void U32(std::uint32_t value) { archive_.WriteUInt(value); }
    void I32(std::int32_t value) { archive_.WriteInt(value); }
    void I64(std::int64_t value) { archive_.WriteInt64(value); }
    void F32(float value) { archive_.WriteFloat(value); }
    void Bool(bool value) { archive_.WriteBool(value); }
    void Char(char value) { archive_.WriteChar(value); }
    void ULong(std::uint32_t value) { archive_.WriteULong(value); }
    void Text(const char16_t* text) { archive_.WriteString(text); }
    void Link(const char16_t* name, std::int64_t stamp) {
        archive_.WriteString(name);
        archive_.WriteInt64(stamp);
    }
    void Resource(const ResourceFile& file) { archive_.WriteResourceFile(file); }

    // The generator level: the name the editor shows.
    void GeneratorLevel(const char16_t* name) {
        Head(generatorLevelName, 1);
        Text(name);
    }

    // The view level of `version`, then the generator level.
    void ViewLevel(std::int32_t version, const ViewArea& area, const char16_t* name) {
        Head(viewLevelName, version);
        for (const std::uint32_t value : area.rectangle) ULong(value);
        for (const float value : area.normalised) F32(value);
        Bool(area.keep);
        if (version >= 2) U32(area.speed);
        GeneratorLevel(name);
    }

    // The names that open the base levels; tests of renamed levels change them.
    const char16_t* viewLevelName = u"DS_ViewObjCtrl";
    const char16_t* generatorLevelName = u"DS_ABObj_Constructor";
    std::vector<std::uint8_t> bytes;

private:
    ArchiveWriter archive_{bytes};
};

}  // namespace generator_test
