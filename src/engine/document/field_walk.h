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
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "document/document_error.h"
#include "document/file_data.h"
#include "document/guid.h"
#include "document/primitives.h"

class DocumentArchive;

// How a field is stored, for sinks that change values in place. Colour is an Int that holds a
// colour reference, 0x00BBGGRR (red in the low byte).
enum class FieldForm : std::uint8_t {
    Int, UInt, ULong, Float, Int64, Char, Bool, Point, String, File, Resource, NameAndStamp, Colour
};

// Receives what a reading walk passes over.
class FieldSink {
public:
    virtual ~FieldSink() = default;
    // `key` names a record held by a field of the enclosing record ("layer"); it is null for list
    // elements and for the levels of one record.
    virtual void BeginRecord(const std::string& className, std::int32_t version, std::size_t offset,
                             const char* key) = 0;
    virtual void EndRecord() = 0;
    virtual void BeginList(const std::string& name, std::size_t offset, std::int64_t count) = 0;
    virtual void EndList() = 0;
    // A list element that is a group of fields rather than a record.
    virtual void BeginEntry(std::size_t offset) = 0;
    virtual void EndEntry() = 0;
    virtual void Field(const std::string& name, std::size_t offset, const nlohmann::json& value) = 0;
    // An embedded file: by default its summary (path, size, and resource number and library for a
    // ResourceFile) as a field; a sink that needs the bytes overrides this.
    virtual void File(const std::string& name, std::size_t offset, const FileData&, const nlohmann::json& summary) {
        Field(name, offset, summary);
    }
    // Follows each Field or File: how that field is stored and the offset just past it.
    virtual void FieldEnd(FieldForm, std::size_t) {}
    // Between a field's Field and FieldEnd, for a field whose values 0, 1, ... have names.
    virtual void FieldValueNames(const std::vector<std::string>&) {}
    // Precedes each EndRecord, EndList and EndEntry: the offset just past what closes.
    virtual void ClosesAt(std::size_t) {}
};

// Supplies the values of a reading walk from a description of the document instead of its bytes
// (`lumoraplay build`), looked up by field name. A value the description leaves out keeps the
// destination as it is, which is the class's default; a value that does not fit its field is
// reported by the source and leaves the default too, so that every problem can be named.
class FieldSource {
public:
    virtual ~FieldSource() = default;
    // Opens a record: the next element of the open list, or the record held by the field `key`
    // of the open record, or (key null) the next level of the open record. Fills the head where
    // the description gives it; returns whether it gave the version.
    virtual bool BeginRecord(const char* key, WideString& className, std::int32_t& version) = 0;
    virtual void EndRecord() = 0;
    // Opens a list; fills `count` with the number of elements the description gives.
    virtual void BeginList(const char* name, std::int32_t& count) = 0;
    virtual void EndList() = 0;
    virtual void BeginEntry() = 0;
    virtual void EndEntry() = 0;
    // An empty name is the next element of the open list.
    virtual void Int(const char* name, std::int32_t& value) = 0;
    virtual void UInt(const char* name, std::uint32_t& value) = 0;
    virtual void Float(const char* name, float& value) = 0;
    virtual void Int64(const char* name, std::int64_t& value) = 0;
    virtual void Char(const char* name, char& value) = 0;
    virtual void Bool(const char* name, bool& value) = 0;
    virtual void Point(const char* name, StoredPoint& value) = 0;
    virtual void String(const char* name, WideString& value) = 0;
    virtual void File(const char* name, FileData& value) = 0;
    virtual void Resource(const char* name, ResourceFile& value) = 0;
    virtual void NameAndStamp(const char* name, WideString& linkName, std::int64_t& stamp) = 0;
    // Where the walk is in the description, for messages ("slides[0].layer").
    virtual std::string Where() const = 0;
    // Whether the open record gives a value for `name`, which the walk has not asked for yet.
    virtual bool Gives(const char* name) const = 0;
};

class FieldWalk {
public:
    enum class Direction { Read, Write };

    FieldWalk(DocumentArchive& archive, Direction direction, FieldSink* sink = nullptr)
        : archive_(&archive), direction_(direction), sink_(sink) {}
    // A reading walk that takes its values from a description; `archive` gives only positions.
    FieldWalk(DocumentArchive& archive, FieldSource& source)
        : archive_(&archive), direction_(Direction::Read), sink_(nullptr), source_(&source) {}

    bool Reading() const { return direction_ == Direction::Read; }
    DocumentArchive& Archive() { return *archive_; }
    // The description a reading walk takes its values from, or null when it reads bytes.
    FieldSource* Source() const { return source_; }
    // Whether the record head opened last gave its version; a description may leave it out, and
    // then the class's current version stands.
    bool HeadVersionGiven() const { return headVersionGiven_; }

    // A record head or base-class section head: the class name and the version. Reading fills
    // both (the name only when the stored one is not empty); writing emits them.
    class Section {
    public:
        // `key` names a record held by a field of the enclosing record (see FieldSink).
        Section(FieldWalk& walk, WideString& className, std::int32_t& version, const char* key = nullptr);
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
    // A colour reference (0x00BBGGRR) stored as an Int.
    void Colour(const char* name, std::int32_t& value);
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

    // Names for the values 0, 1, ... of the next field, for a sink to show (values beyond them are
    // still valid); call it right before that field.
    void ValueNames(std::initializer_list<const char*> names);

    // Runs `step` with failures named after the field `name` of the innermost record.
    template <class Step>
    void Guarded(const char* name, Step&& step);

private:
    friend class Section;
    friend class List;
    friend class Entry;

    std::string CurrentContext(const char* name) const;
    void Report(const char* name, std::size_t offset, const nlohmann::json& value, FieldForm form);
    void ReportEnd(FieldForm form);
    void ReportClose();

    template <class T, class ReadFn, class WriteFn, class SourceFn>
    void Primitive(const char* name, T& value, FieldForm form, ReadFn read, WriteFn write, SourceFn fromSource);

    DocumentArchive* archive_;
    Direction direction_;
    FieldSink* sink_;
    FieldSource* source_ = nullptr;
    bool headVersionGiven_ = true;
    std::vector<WideString> records_;  // class names of the open sections, outermost first
    std::vector<std::string> valueNames_;  // for the next field reported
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
