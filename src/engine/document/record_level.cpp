#include "document/record_level.h"

#include "document/archive.h"
#include "document/document_error.h"
#include "platform/text/shown_text.h"

RecordLevel::RecordLevel(FieldWalk& walk, const char16_t* className, std::int32_t& version)
    : name_(className), offset_(walk.Archive().Position()), section_(walk, name_, version) {
    if (!walk.Reading() || name_ == className) return;
    walk.Guarded("class name", [&] {
        throw DocumentError(DocumentErrorKind::BadContent, offset_,
                            "expected the level \"" + ToUtf8(className) + "\", found \"" + platform::ShownText(name_) + "\"");
    });
}
