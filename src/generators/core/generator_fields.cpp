#include "generators/core/generator_fields.h"

#include "document/document_error.h"
#include "document/archive.h"

GeneratorLevel::GeneratorLevel(FieldWalk& walk, const char16_t* className, std::int32_t& version)
    : name_(className), offset_(walk.Archive().Position()), section_(walk, name_, version) {
    if (!walk.Reading() || name_ == className) return;
    walk.Guarded("class name", [&] {
        throw DocumentError(DocumentErrorKind::BadContent, offset_,
                            "expected the level \"" + ToUtf8(className) + "\", found \"" + ToUtf8(name_) + "\"");
    });
}

void WalkUnsignedBits(FieldWalk& walk, const char* name, PlainParam<std::int32_t>& parameter, bool asLong) {
    auto bits = static_cast<std::uint32_t>(parameter.Value());
    if (asLong) {
        walk.ULong(name, bits);
    } else {
        walk.UInt(name, bits);
    }
    parameter.StoredValue() = static_cast<std::int32_t>(bits);
}

void WalkSignedBits(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter) {
    auto bits = static_cast<std::int32_t>(parameter.Value());
    walk.Int(name, bits);
    parameter.StoredValue() = static_cast<std::uint32_t>(bits);
}

void WalkNotified(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter) {
    std::uint32_t value = parameter.Value();
    walk.UInt(name, value);
    if (walk.Reading()) parameter.SetValue(value);
}

void WalkRectangle(FieldWalk& walk, RectangleParam& rectangle) {
    WalkUnsignedBits(walk, "left", rectangle.left, true);
    WalkUnsignedBits(walk, "right", rectangle.right, true);
    WalkUnsignedBits(walk, "top", rectangle.top, true);
    WalkUnsignedBits(walk, "bottom", rectangle.bottom, true);
    WalkUnsignedBits(walk, "extra1", rectangle.extra1, true);
    WalkUnsignedBits(walk, "extra2", rectangle.extra2, true);
}
