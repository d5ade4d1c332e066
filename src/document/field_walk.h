#pragma once
// One walk over an item's fields serves reading, writing and inspection, so the three can never
// disagree: each class level lists its fields once, in document order, through a FieldWalk.
//
// Reading stores each value straight into the destination (no observer is told); writing emits
// it; with a FieldSink attached, reading also reports every record head and field, with the byte
// offset where it starts, for `inspect`. A failure raised inside a record is named after the
// records and the field being read when it passes out of them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "document/document_error.h"
#include "document/file_data.h"
#include "document/guid.h"
#include "document/primitives.h"

class DocumentArchive;

// Receives what a reading walk passes over.
class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void BeginRecord(const std::string& className, std::int32_t version, std::size_t offset) = 0;
    virtual void EndRecord() = 0;
    virtual void BeginList(const std::string& name, std::size_t offset, std::int64_t count) = 0;
    virtual void EndList() = 0;
    // A list element that is a group of fields rather than a record.
    virtual void BeginEntry(std::size_t offset) = 0;
    virtual void EndEntry() = 0;
    virtual void Field(const std::string& name, std::size_t offset, const nlohmann::json& value) = 0;
};

class FieldWalk {
public:
    enum class Direction { Read, Write };

    FieldWalk(DocumentArchive& archive, Direction direction, FieldSink* sink = nullptr)
        : archive_(&archive), direction_(direction), sink_(sink) {}

    bool Reading() const { return direction_ == Direction::Read; }
    DocumentArchive& Archive() { return *archive_; }

    // A record head or base-class section head: the class name and the version. Reading fills
    // both (the name only when the stored one is not empty); writing emits them.
    class Section {
    public:
        Section(FieldWalk& walk, WideString& className, std::int32_t& version);
        ~Section();
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        FieldWalk& walk_;
    };

    // A counted list: reading fills `count` from the document; writing emits it.
    class List {
    public:
        List(FieldWalk& walk, const char* name, std::int32_t& count);
        ~List();
        List(const List&) = delete;
        List& operator=(const List&) = delete;

    private:
        FieldWalk& walk_;
    };

    // Groups the fields of one list element that is not a record.
    class Entry {
    public:
        explicit Entry(FieldWalk& walk);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        FieldWalk& walk_;
    };

    void Int(const char* name, std::int32_t& value);
    void UInt(const char* name, std::uint32_t& value);
    void ULong(const char* name, std::uint32_t& value);
    void Float(const char* name, float& value);
    void Int64(const char* name, std::int64_t& value);
    void Point(const char* name, StoredPoint& value);
    void Char(const char* name, char& value);
    void Bool(const char* name, bool& value);
    void String(const char* name, WideString& value);
    void File(const char* name, FileData& value);
    void Resource(const char* name, ResourceFile& value);
    void FloatList(const char* name, std::vector<float>& values);
    void ResourceList(const char* name, std::vector<ResourceFile>& values);
    // A GUID travels as its registry-form string; the text is kept as read so that writing gives
    // the same bytes, and `guid` is parsed from it (all zero when the text is not a GUID).
    void GuidText(const char* name, WideString& text, Guid& guid);
    // A resource link's two values, the name string then the 64-bit stamp, as one field.
    void NameAndStamp(const char* name, WideString& linkName, std::int64_t& stamp);

    // Runs `step` with failures named after the field `name` of the innermost record.
    template <class Step>
    void Guarded(const char* name, Step&& step);

private:
    friend class Section;
    friend class List;
    friend class Entry;

    std::string CurrentContext(const char* name) const;
    void Report(const char* name, std::size_t offset, const nlohmann::json& value);

    template <class T, class ReadFn, class WriteFn>
    void Primitive(const char* name, T& value, ReadFn read, WriteFn write);

    DocumentArchive* archive_;
    Direction direction_;
    FieldSink* sink_;
    std::vector<std::string> records_;  // class names of the open sections, outermost first
};

template <class Step>
void FieldWalk::Guarded(const char* name, Step&& step) {
    try {
        step();
    } catch (DocumentError& error) {
        error.SetContext(CurrentContext(name));
        throw;
    }
}
