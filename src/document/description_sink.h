#pragma once
// Builds the editable description of a document (`lumoraplay export`) while it is read: one JSON
// object per record with its "class", "version" and every field by its name, in document order
// (an ordered JSON object keeps it).
//   - a record held by a field of its record is that field's object ("layer");
//   - a list is an array of its elements (records, entries, or values);
//   - the levels of one record share its object: their fields join it, and their heads follow
//     in order in its "levels" array ([{"class", "version"}, ...]); at the top level the slide
//     show and the resource record are such levels of the document;
//   - a field whose name an earlier level of the same record already used is named
//     "<level class>.<name>" (the rectangle fields of two levels, say);
//   - a float that is not finite is the string "nan", "inf" or "-inf";
//   - an embedded file is {"path": its stored path, "file": the name it was written under}
//     (with "resource" and "library" for a library resource); "file" is absent when the
//     document carries no bytes for it.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/field_walk.h"

class DescriptionSink final : public FieldSink {
public:
    // Writes an embedded file's bytes somewhere and returns the reference the description keeps.
    using FileWriter = std::function<std::string(const FileData&)>;

    explicit DescriptionSink(FileWriter writeFile);

    void BeginRecord(const std::string& className, std::int32_t version, std::size_t offset, const char* key) override;
    void EndRecord() override;
    void BeginList(const std::string& name, std::size_t offset, std::int64_t count) override;
    void EndList() override { open_.pop_back(); }
    void BeginEntry(std::size_t offset) override;
    void EndEntry() override { open_.pop_back(); }
    void Field(const std::string& name, std::size_t offset, const nlohmann::json& value) override;
    void File(const std::string& name, std::size_t offset, const FileData& file, const nlohmann::json& summary) override;

    // The description read so far.
    const nlohmann::ordered_json& Description() const { return root_; }

private:
    // Puts a value under `name` in the open object, or appends it to the open list.
    nlohmann::ordered_json& Put(const std::string& name, nlohmann::ordered_json value);

    FileWriter writeFile_;
    nlohmann::ordered_json root_ = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json*> open_;  // the open objects and arrays, innermost last
    std::vector<bool> recordOpened_;             // per open section: whether it opened an object of its own
    std::vector<std::string> sections_;          // class names of the open records and levels
};
