#include "document/field_walk.h"

#include <nlohmann/json.hpp>

#include "document/document_error.h"
#include "document/archive.h"
#include "platform/text/shown_text.h"

namespace {

nlohmann::json FileSummary(const FileData& file) {
    return {{"path", ToUtf8(file.path)}, {"size", file.Size()}};
}

nlohmann::json ResourceSummary(const ResourceFile& file) {
    auto summary = FileSummary(file);
    summary["resource"] = file.resourceId;
    summary["library"] = ToUtf8(file.library);
    return summary;
}

}  // namespace

std::string FieldWalk::CurrentContext(const char* name) const {
    if (source_) {
        // The place in the description; the record head's name is its "class" there.
        const std::string field = std::string_view(name) == "class name" ? "class" : name;
        const std::string where = platform::ShownText(source_->Where());
        return where.empty() || field.empty() ? where + field : where + "." + field;
    }
    std::string context;
    for (const auto& record : records_) {
        if (!context.empty()) context += " > ";
        context += platform::ShownText(record);
    }
    if (name && *name) context += (context.empty() ? "" : ".") + std::string(name);
    return context;
}

void FieldWalk::Report(const char* name, std::size_t offset, const nlohmann::json& value, FieldForm form) {
    if (!sink_) return;
    sink_->Field(name, offset, value);
    ReportEnd(form);
}

void FieldWalk::ReportEnd(FieldForm form) {
    if (!sink_) return;
    if (!valueNames_.empty()) sink_->FieldValueNames(valueNames_);
    valueNames_.clear();
    sink_->FieldEnd(form, archive_->Position());
}

void FieldWalk::ValueNames(std::initializer_list<const char*> names) {
    if (Reading() && sink_) valueNames_.assign(names.begin(), names.end());
}

void FieldWalk::ReportClose() {
    if (Reading() && sink_) sink_->ClosesAt(archive_->Position());
}

template <class T, class ReadFn, class WriteFn, class SourceFn>
void FieldWalk::Primitive(const char* name, T& value, FieldForm form, ReadFn read, WriteFn write, SourceFn fromSource) {
    if (!Reading()) {
        (archive_->*write)(value);
        return;
    }
    if (source_) {
        (source_->*fromSource)(name, value);
        return;
    }
    const std::size_t offset = archive_->Position();
    Guarded(name, [&] { (archive_->*read)(value); });
    if (sink_) Report(name, offset, nlohmann::json(value), form);
}

void FieldWalk::Int(const char* name, std::int32_t& value) {
    Primitive(name, value, FieldForm::Int, &DocumentArchive::ReadInt, &DocumentArchive::WriteInt, &FieldSource::Int);
}

void FieldWalk::Colour(const char* name, std::int32_t& value) {
    Primitive(name, value, FieldForm::Colour, &DocumentArchive::ReadInt, &DocumentArchive::WriteInt, &FieldSource::Int);
}

void FieldWalk::UInt(const char* name, std::uint32_t& value) {
    Primitive(name, value, FieldForm::UInt, &DocumentArchive::ReadUInt, &DocumentArchive::WriteUInt, &FieldSource::UInt);
}

void FieldWalk::ULong(const char* name, std::uint32_t& value) {
    Primitive(name, value, FieldForm::ULong, &DocumentArchive::ReadULong, &DocumentArchive::WriteULong, &FieldSource::UInt);
}

void FieldWalk::Float(const char* name, float& value) {
    Primitive(name, value, FieldForm::Float, &DocumentArchive::ReadFloat, &DocumentArchive::WriteFloat, &FieldSource::Float);
}

void FieldWalk::Int64(const char* name, std::int64_t& value) {
    Primitive(name, value, FieldForm::Int64, &DocumentArchive::ReadInt64, &DocumentArchive::WriteInt64, &FieldSource::Int64);
}

void FieldWalk::Char(const char* name, char& value) {
    Primitive(name, value, FieldForm::Char, &DocumentArchive::ReadChar, &DocumentArchive::WriteChar, &FieldSource::Char);
}

void FieldWalk::Bool(const char* name, bool& value) {
    Primitive(name, value, FieldForm::Bool, &DocumentArchive::ReadBool, &DocumentArchive::WriteBool, &FieldSource::Bool);
}

void FieldWalk::Point(const char* name, StoredPoint& value) {
    if (!Reading()) {
        archive_->WritePoint(value);
        return;
    }
    if (source_) return source_->Point(name, value);
    const std::size_t offset = archive_->Position();
    Guarded(name, [&] { archive_->ReadPoint(value); });
    Report(name, offset, {{"x", value.x}, {"y", value.y}}, FieldForm::Point);
}

void FieldWalk::String(const char* name, WideString& value) {
    if (!Reading()) {
        archive_->WriteString(value);
        return;
    }
    if (source_) return source_->String(name, value);
    const std::size_t offset = archive_->Position();
    Guarded(name, [&] { archive_->ReadString(value); });
    if (sink_) Report(name, offset, ToUtf8(value), FieldForm::String);
}

void FieldWalk::File(const char* name, FileData& value) {
    if (!Reading()) {
        archive_->WriteFileData(value);
        return;
    }
    if (source_) return source_->File(name, value);
    const std::size_t offset = archive_->Position();
    Guarded(name, [&] { archive_->ReadFileData(value); });
    if (!sink_) return;
    sink_->File(name, offset, value, FileSummary(value));
    ReportEnd(FieldForm::File);
}

void FieldWalk::Resource(const char* name, ResourceFile& value) {
    if (!Reading()) {
        archive_->WriteResourceFile(value);
        return;
    }
    if (source_) return source_->Resource(name, value);
    const std::size_t offset = archive_->Position();
    Guarded(name, [&] { archive_->ReadResourceFile(value); });
    if (!sink_) return;
    sink_->File(name, offset, value, ResourceSummary(value));
    ReportEnd(FieldForm::Resource);
}

void FieldWalk::FloatList(const char* name, std::vector<float>& values) {
    std::int32_t count = static_cast<std::int32_t>(values.size());
    List list(*this, name, count);
    if (Reading()) values.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        if (Reading()) values.emplace_back();
        Float("", values[static_cast<std::size_t>(i)]);
    }
}

void FieldWalk::ResourceList(const char* name, std::vector<ResourceFile>& values) {
    std::int32_t count = static_cast<std::int32_t>(values.size());
    List list(*this, name, count);
    if (Reading()) values.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        if (Reading()) values.emplace_back();
        Resource("", values[static_cast<std::size_t>(i)]);
    }
}

void FieldWalk::GuidText(const char* name, WideString& text, Guid& guid) {
    String(name, text);
    guid = ParseGuid(text);
}

void FieldWalk::NameAndStamp(const char* name, WideString& linkName, std::int64_t& stamp) {
    if (!Reading()) {
        archive_->WriteString(linkName);
        archive_->WriteInt64(stamp);
        return;
    }
    if (source_) return source_->NameAndStamp(name, linkName, stamp);
    const std::size_t offset = archive_->Position();
    Guarded(name, [&] {
        archive_->ReadString(linkName);
        archive_->ReadInt64(stamp);
    });
    if (sink_) Report(name, offset, {{"name", ToUtf8(linkName)}, {"stamp", stamp}}, FieldForm::NameAndStamp);
}

FieldWalk::Section::Section(FieldWalk& walk, WideString& className, std::int32_t& version, const char* key)
    : walk_(walk) {
    if (!walk.Reading()) {
        walk.archive_->WriteString(className);
        walk.archive_->WriteInt(version);
        walk.records_.push_back(className);
        return;
    }
    if (walk.source_) {
        walk.headVersionGiven_ = walk.source_->BeginRecord(key, className, version);
        walk.records_.push_back(className);
        return;
    }
    const std::size_t offset = walk.archive_->Position();
    walk.Guarded("class name", [&] {
        walk.archive_->ReadString(className);
        walk.archive_->ReadInt(version);
    });
    walk.records_.push_back(className);
    if (walk.sink_) walk.sink_->BeginRecord(ToUtf8(className), version, offset, key);
}

FieldWalk::Section::~Section() {
    walk_.ReportClose();
    walk_.records_.pop_back();
    if (walk_.source_) walk_.source_->EndRecord();
    if (walk_.Reading() && walk_.sink_) walk_.sink_->EndRecord();
}

FieldWalk::List::List(FieldWalk& walk, const char* name, std::int32_t& count) : walk_(walk) {
    if (!walk.Reading()) {
        walk.archive_->WriteInt(count);
        return;
    }
    if (walk.source_) {
        walk.source_->BeginList(name, count);
        return;
    }
    const std::size_t offset = walk.archive_->Position();
    walk.Guarded(name, [&] { walk.archive_->ReadInt(count); });
    if (walk.sink_) walk.sink_->BeginList(name, offset, count);
}

FieldWalk::List::~List() {
    walk_.ReportClose();
    if (walk_.source_) walk_.source_->EndList();
    if (walk_.Reading() && walk_.sink_) walk_.sink_->EndList();
}

FieldWalk::Entry::Entry(FieldWalk& walk) : walk_(walk) {
    if (walk.source_) walk.source_->BeginEntry();
    if (walk.Reading() && walk.sink_) walk.sink_->BeginEntry(walk.archive_->Position());
}

FieldWalk::Entry::~Entry() {
    walk_.ReportClose();
    if (walk_.source_) walk_.source_->EndEntry();
    if (walk_.Reading() && walk_.sink_) walk_.sink_->EndEntry();
}
